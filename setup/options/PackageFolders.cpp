#include "setup/options/PackageFolders.h"

#include "core/FullFolderPath.h"
#include "core/PathText.h"
#include "core/PlainFileName.h"
#include "setup/options/PathExpansion.h"

#include <algorithm>

namespace {

// A reference that stayed as written would become a folder of that name, and
// one that an expanded value carried in would be expanded by the next reader.
// Brackets, percent and exclamation signs of a legal name are not references.
bool HoldsReference(std::wstring_view text)
{
    const SetupPathExpansion expansion = ExpandSetupPath(text);
    return !expansion.complete || expansion.text != text;
}

bool IsDotName(std::wstring_view name)
{
    return !name.empty() && name.find_first_not_of(L". ") == std::wstring_view::npos;
}

bool NamesDotFolder(std::wstring_view text)
{
    for (;;) {
        const std::size_t separator = text.find_first_of(L"\\/");
        if (IsDotName(text.substr(0, separator)))
            return true;
        if (separator == std::wstring_view::npos)
            return false;
        text.remove_prefix(separator + 1);
    }
}

bool FollowsFolderRule(std::wstring_view folder)
{
    return IsFullFolderPath(folder) && !HoldsReference(folder);
}

}  // namespace

std::wstring ReadExtractionFolderValue(std::wstring_view text)
{
    if (text.empty() || NamesDotFolder(text))
        return {};
    std::wstring folder = CleanPath(text);
    AddBackslash(folder);
    return folder;
}

std::wstring ExpandPackageFolder(std::wstring_view text)
{
    const SetupPathExpansion expansion = ExpandSetupPath(text);
    const std::wstring& expanded = expansion.text;
    if (!expansion.complete || !FollowsFolderRule(expanded))
        return {};
    // Cleaning folds the doubled backslash an expansion that ends with one
    // leaves behind; what it gives must still follow the rule.
    std::wstring folder = CleanPath(expanded);
    if (!FollowsFolderRule(folder))
        return {};
    AddBackslash(folder);
    return folder;
}

std::wstring PackageSubfolder(std::wstring_view text)
{
    if (text.empty() || !IsPlainRelativePath(text) || HoldsReference(text))
        return {};
    return std::wstring(text);
}

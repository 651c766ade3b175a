/*
 * Holds the options read from the INI and answers questions about them. ReadAll fills the members;
 * after that the interface switches are letters in one options text, and the two folders are
 * expanded in place when first asked for. A folder therefore keeps the environment and setup
 * folder of that moment, and whatever it refers to must be set before the first request. Checking
 * a prerequisite spreads through the parent names, down to children and up to the parent.
 */
#include "setup/options/SetupOptions.h"

#include "core/Text.h"
#include "setup/options/PackageFolders.h"
#include "setup/options/PathExpansion.h"
#include "setup/package/SfxArchive.h"
#include "setup/system/NumberText.h"

#include <algorithm>

namespace {

// A prerequisite that has not been evaluated yet does not count, so the answers built on this mean
// something only after the states are worked out.
bool IsToProcess(int state)
{
    return state == kPrerequisiteFromPackage || state == kPrerequisiteToDownload || state == kPrerequisiteOpenSite;
}

}  // namespace

void SetupOptions::ReadAll(const IniDocument& document)
{
    ReadGeneralOptions(document, general);
    ReadGlobalLaunchConds(document, launchConditions);
    for (int n = 1;; ++n) {
        Prerequisite prerequisite;
        if (!ReadPrerequisite(document, n, prerequisite))
            break;
        // "1033;1031" becomes "1033;1031;", while an empty list stays empty.
        if (!prerequisite.languageList.empty() && prerequisite.languageList.back() != L';')
            prerequisite.languageList += L';';
        if (prerequisite.kind == kUrlSource || prerequisite.kind == kOpenSiteSource)
            prerequisite.source = ResolveSetupPath(prerequisite.source);
        prerequisites.push_back(std::move(prerequisite));
    }
}

std::wstring SetupOptions::GetPackageFilePath(const std::wstring& name)
{
    return archive ? archive->GetPackageFilePath(name).path : std::wstring();
}

bool SetupOptions::HasOptionLetter(wchar_t letter) const
{
    return general.options.find(letter) != std::wstring::npos;
}

bool SetupOptions::IsQuiet() const
{
    return HasOptionLetter(L'q');
}

bool SetupOptions::IsBasicUi() const
{
    return HasOptionLetter(L'b');
}

bool SetupOptions::IsWelcomeHidden() const
{
    return HasOptionLetter(L'h');
}

void SetupOptions::ForceQuiet()
{
    if (!IsQuiet())
        general.options += L'q';
}

void SetupOptions::ForceBasicUi()
{
    if (!IsBasicUi())
        general.options += L'b';
}

const std::wstring& SetupOptions::GetExtractionFolder()
{
    // A flag is needed because an empty text is also a valid result. The expansion overwrites its
    // own input, and a second pass could take two "!" signs in the finished folder for a registry
    // reference.
    if (!extractionFolderExpanded_) {
        extractionFolderExpanded_ = true;
        general.extractionFolder = ExpandPackageFolder(general.extractionFolder);
    }
    return general.extractionFolder;
}

const std::wstring& SetupOptions::GetDownloadFolder()
{
    if (!downloadFolderExpanded_) {
        downloadFolderExpanded_ = true;
        general.downloadFolder = ExpandPackageFolder(general.downloadFolder);
    }
    return general.downloadFolder;
}

std::vector<LANGID> SetupOptions::GetLangIds() const
{
    std::vector<LANGID> ids;
    for (const std::wstring& piece : SplitToArray(general.langs, L","))
        ids.push_back(static_cast<LANGID>(ParseDecimal(piece)));
    return ids;
}

bool SetupOptions::AnyPrerequisiteToProcess() const
{
    return std::any_of(prerequisites.begin(), prerequisites.end(),
                       [](const Prerequisite& prerequisite) { return IsToProcess(prerequisite.state); });
}

void SetupOptions::SetPrerequisiteChecked(std::size_t index, bool checked)
{
    std::vector<CheckRequest> pending;
    SetPrerequisiteChecked(index, checked, pending);
}

// The pending list is the stack of requests being carried out. No request is on it twice, so the
// depth is at most two per prerequisite, even when parents form a circle. With A the parent of B
// and C, all to be processed, checking B checks A, and A in turn checks C.
void SetupOptions::SetPrerequisiteChecked(std::size_t index, bool checked, std::vector<CheckRequest>& pending)
{
    // Parents that name each other would ask for the same change again and
    // again; a request already being carried out is not started a second time.
    CheckRequest request{index, checked};
    if (prerequisites[index].checked == checked || std::find(pending.begin(), pending.end(), request) != pending.end())
        return;
    pending.push_back(request);
    // Set before the calls below, so that one coming back here with the same request finds nothing
    // to change.
    prerequisites[index].checked = checked;
    // Copies: the calls below may reach this prerequisite again.
    const std::wstring name = prerequisites[index].name;
    const std::wstring parent = prerequisites[index].parentPrereq;
    for (std::size_t j = 0; j < prerequisites.size(); ++j) {
        const Prerequisite& child = prerequisites[j];
        // Unchecking reaches the children whatever they still need, while checking unchecks a
        // child that is already present. The index test keeps a prerequisite that names itself as
        // parent from being its own child.
        if (j != index && child.state != kPrerequisiteNotApplicable && child.parentPrereq == name)
            SetPrerequisiteChecked(j, checked && IsToProcess(child.state), pending);
    }
    // Unchecking does not go upwards: the parent stays checked when a child is dropped.
    if (checked && !parent.empty()) {
        auto found = std::find_if(prerequisites.begin(), prerequisites.end(),
                                  [&](const Prerequisite& prerequisite) { return prerequisite.name == parent; });
        if (found != prerequisites.end() && found->state != kPrerequisiteNotApplicable &&
            found->state != kPrerequisitePresent)
            SetPrerequisiteChecked(static_cast<std::size_t>(found - prerequisites.begin()), true, pending);
    }
    // A nested call may have asked for the opposite, so the value is written again and the outer
    // request wins.
    prerequisites[index].checked = checked;
    // Nested calls have removed their own requests by now, so the last one is this call's.
    pending.pop_back();
}

/*
 * Works on path text alone and never asks the file system. The backslash is the only separator it
 * knows. NormalizePath is the centre: it trims backslashes and has ResolveDotSegments fold "." and
 * "..", with RootLength marking the part that must survive. GetParentFolder and JoinPath build on
 * that normal form, while GetDirectory and the extension functions cut the text as it stands.
 * SplitPathComponents and CleanPath work name by name.
 */
#include "core/PathText.h"

#include "core/Text.h"

#include <algorithm>

namespace {

constexpr std::wstring_view longPathPrefix = L"\\\\?\\";

// Without a further backslash the search gives npos, which the minimum turns into the path's
// length, so the result is always a valid cut.
std::size_t ComponentEnd(std::wstring_view path, std::size_t from)
{
    return std::min(path.find(L'\\', from), path.size());
}

// The length of the part of the path that ".." never climbs out of: a drive,
// a UNC server and share, either behind the long-path prefix, or a leading
// bracketed folder property.
std::size_t RootLength(std::wstring_view path)
{
    // The prefix is 8 characters long; the root then runs through the server and the share behind
    // it.
    if (StartsWith(path, L"\\\\?\\UNC\\"))
        return ComponentEnd(path, ComponentEnd(path, 8) + 1);
    if (StartsWith(path, longPathPrefix))
        return ComponentEnd(path, 4);
    // For "\\srv\share\a" the server ends at 5 and the share at 11, so the root is "\\srv\share".
    if (StartsWith(path, L"\\\\"))
        return ComponentEnd(path, ComponentEnd(path, 2) + 1);
    std::wstring_view first = path.substr(0, ComponentEnd(path, 0));
    bool drive = first.find(L':') != std::wstring_view::npos;
    bool folderProperty = first.size() >= 2 && first.front() == L'[' && first.back() == L']';
    return drive || folderProperty ? first.size() : 0;
}

bool IsDotSegment(std::wstring_view segment)
{
    return segment == L"." || segment == L"..";
}

// "C:\a\..\b" is "C:\b". Above the root a ".." has nowhere to go and is
// dropped, as the system itself does; in a relative path it stays.
std::wstring ResolveDotSegments(std::wstring_view path)
{
    std::size_t root = RootLength(path);
    std::wstring_view rest = path.substr(root);
    // The separator after the root is no part of a name; it is put back when the path is
    // reassembled.
    if (root > 0 && !rest.empty() && rest.front() == L'\\')
        rest.remove_prefix(1);
    std::vector<std::wstring> segments = SplitString(rest, L"\\");
    // Without dot segments the text comes back unchanged, doubled backslashes included.
    if (std::none_of(segments.begin(), segments.end(), IsDotSegment))
        return std::wstring(path);

    std::vector<std::wstring> kept;
    for (std::wstring& segment : segments) {
        if (segment == L".")
            continue;
        if (segment != L"..") {
            kept.push_back(std::move(segment));
            continue;
        }
        // Empty names from doubled backslashes are dropped first, so that ".." removes a real
        // folder.
        while (!kept.empty() && kept.back().empty())
            kept.pop_back();
        // A ".." already kept cannot be cancelled by another. The relative "a\..\..\b" loses "a"
        // to the first ".." and keeps the second, giving "..\b".
        if (!kept.empty() && kept.back() != L"..")
            kept.pop_back();
        else if (root == 0)
            kept.emplace_back(L"..");
    }
    std::wstring resolved(path.substr(0, root));
    if (root > 0 && !kept.empty())
        resolved += L'\\';
    resolved += JoinStrings(L"\\", kept);
    // "a\.." means the current folder, which an empty text would not say.
    if (resolved.empty())
        resolved = L".";
    return resolved;
}

}  // namespace

void RemoveTrailingBackslashes(std::wstring& path)
{
    // npos + 1 wraps to 0: a path of backslashes only becomes empty.
    path.erase(path.find_last_not_of(L'\\') + 1);
}

void NormalizePath(std::wstring& path)
{
    RemoveTrailingBackslashes(path);
    // Two or more leading backslashes shrink to two, keeping a UNC start; a single one is removed,
    // so "\a" becomes "a".
    std::size_t leading = std::min(path.find_first_not_of(L'\\'), path.size());
    path.erase(0, leading >= 2 ? leading - 2 : leading);
    if (path.empty())
        return;
    path = ResolveDotSegments(path);
    // Resolving can bring an empty name to the end, and with it a new trailing backslash.
    RemoveTrailingBackslashes(path);
}

std::wstring NormalizedPath(std::wstring_view path)
{
    std::wstring normal(path);
    NormalizePath(normal);
    return normal;
}

std::wstring GetFileName(std::wstring_view path)
{
    // A path ending in a backslash gives an empty name; one without a backslash is returned whole.
    std::size_t slash = path.rfind(L'\\');
    return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

std::wstring GetParentFolder(std::wstring_view path)
{
    std::size_t slash = path.rfind(L'\\');
    // The parent of "C:\a" is "C:", without a backslash; a path with no backslash has an empty
    // parent, which ends loops that climb.
    return slash == std::wstring_view::npos ? std::wstring() : NormalizedPath(path.substr(0, slash));
}

void JoinPath(std::wstring& path, std::wstring_view part)
{
    // Only the part is normalized, so "\b\" is added as "b"; the path in front is taken as it is
    // and should not end with a backslash.
    std::wstring normal = NormalizedPath(part);
    if (normal.empty())
        return;
    if (!path.empty())
        path += L'\\';
    path += normal;
}

std::wstring WithBackslash(std::wstring_view path)
{
    // Appends unconditionally, even to an empty path, where AddBackslash would add nothing.
    return std::wstring(path) + L'\\';
}

void AddBackslash(std::wstring& path)
{
    if (!path.empty() && path.back() != L'\\')
        path += L'\\';
}

std::wstring GetDirectory(std::wstring_view path)
{
    std::size_t slash = path.rfind(L'\\');
    return slash == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, slash));
}

std::wstring GetExtension(std::wstring_view path)
{
    std::size_t dot = path.rfind(L'.');
    return dot == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(dot));
}

void ReplaceExtension(std::wstring& path, std::wstring_view ending)
{
    // The old dot goes too, so the ending must bring its own. A path without a dot is left alone.
    std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos)
        return;
    path.resize(dot);
    path += ending;
}

void ReplaceInvalidFileNameChars(std::wstring& name)
{
    // Backslash and colon are replaced as well, so this is for a single name, not a path.
    for (wchar_t& c : name) {
        if (std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos)
            c = L'_';
    }
}

bool IsUncPath(std::wstring_view path)
{
    // The "?" test keeps "\\?\C:\a" from passing as a server path.
    return path.size() > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?';
}

bool HasLongPathPrefix(std::wstring_view path)
{
    return StartsWith(path, longPathPrefix);
}

// The first component carries the root with any long-path prefix: "\\?\C:\a" gives "\\?\C:" and
// "a", and "\\srv\share\a" gives "\\srv", "share" and "a".
std::vector<std::wstring> SplitPathComponents(std::wstring_view path)
{
    std::wstring_view prefix;
    if (HasLongPathPrefix(path)) {
        prefix = longPathPrefix;
        path.remove_prefix(prefix.size());
    }
    std::size_t rootEnd = ComponentEnd(path, IsUncPath(path) ? 2 : 0);
    std::vector<std::wstring> components;
    if (rootEnd > 0)
        components.push_back(std::wstring(prefix) + std::wstring(path.substr(0, rootEnd)));
    // A path that is only a root has nothing at rootEnd + 1; the minimum keeps substr from
    // throwing.
    std::vector<std::wstring> parts = SplitToArray(path.substr(std::min(rootEnd + 1, path.size())), L"\\");
    components.insert(components.end(), parts.begin(), parts.end());
    return components;
}

std::wstring CleanPath(std::wstring_view path)
{
    std::wstring cleaned;
    // Trailing spaces and dots are cut from each name, as Windows itself ignores them: "C:\a. \b."
    // becomes "C:\a\b".
    for (std::wstring& component : SplitPathComponents(ResolveDotSegments(path))) {
        // A ".." kept in a relative path is a name of its own, not trailing dots.
        if (component != L"..")
            component.erase(component.find_last_not_of(L" .") + 1);
        // A bracketed property is joined without a separator, so "[X]\a" becomes "[X]a". The
        // backslash test avoids doubling when a name was trimmed to nothing.
        if (!cleaned.empty() && cleaned.back() != L']' && cleaned.back() != L'\\')
            cleaned += L'\\';
        cleaned += component;
    }
    return cleaned;
}

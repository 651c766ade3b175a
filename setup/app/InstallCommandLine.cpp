#include "setup/app/InstallCommandLine.h"

#include "core/CommandLine.h"
#include "core/PathText.h"
#include "core/TextFormat.h"
#include "setup/languages/LanguageManager.h"
#include "setup/package/SfxFormat.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::size_t npos = std::wstring::npos;

// The options of msiexec.exe that set the UI level of a run.
constexpr std::wstring_view kUiLevelOptions[] = {L"/q", L"/qn", L"/qb", L"/qr", L"/qf", L"/quiet", L"/passive"};

// The package built for 64-bit systems lies beside the other: pkg.msi has pkg.x64.msi.
std::wstring X64Package(const std::wstring& package)
{
    const std::wstring extension = GetExtension(package);
    return package.substr(0, package.size() - extension.size()) + L".x64" + extension;
}

// The folder keeps its trailing backslash; a path without a folder stays whole.
std::wstring SetupFolderOf(const std::wstring& executablePath)
{
    const std::size_t slash = executablePath.rfind(L'\\');
    if (slash == npos || slash == 0)
        return executablePath;
    return executablePath.substr(0, slash + 1);
}

// A package for every platform names its language by Langs unless the user
// chose one; the first language of that list is the package's own.
LANGID TransformLanguage(const InstallCommandInputs& inputs)
{
    if (inputs.languageChosen || !inputs.allPlatforms || inputs.langs.empty())
        return inputs.libraryLanguage;
    const LANGID picked = PickDefaultLanguage(inputs.langs, inputs.systemLanguage, inputs.userLanguage);
    return picked == inputs.langs.front() ? 0 : picked;
}

// The value of TRANSFORMS for the language: a transform embedded in the
// package, or transform files beside a package for every platform.
std::wstring LanguageTransforms(const std::wstring& packagePath, LANGID language, bool allPlatforms)
{
    if (!allPlatforms)
        return language ? FormatText(L":%d", {static_cast<int>(language)}) : std::wstring();
    std::wstring transform = packagePath;
    ReplaceExtension(transform, L".mst");
    if (!language)
        return transform;
    return FormatText(L"%s;%s\\%d", {transform, GetDirectory(transform), static_cast<int>(language)});
}

// The options after which the installation run takes the package path.
bool IsModeOption(std::wstring_view token)
{
    for (std::wstring_view option : {L"/i", L"/package", L"/a", L"/x", L"/uninstall", L"/p"})
        if (token == option)
            return true;
    return token.starts_with(L"/j") || token.starts_with(L"/r") || token.starts_with(L"/f");
}

// The word in front of the position, blanks aside.
std::wstring_view WordBefore(std::wstring_view text, std::size_t position)
{
    std::wstring_view before = text.substr(0, position);
    const std::size_t end = before.find_last_not_of(L' ');
    if (end == npos)
        return {};
    before = before.substr(0, end + 1);
    const std::size_t blank = before.rfind(L' ');
    return blank == npos ? before : before.substr(blank + 1);
}

// One TRANSFORMS list: the instance's own transform, then the language's.
std::wstring MergeTransforms(const std::wstring& instancePart, std::size_t key, const std::wstring& languageList)
{
    const std::size_t start = instancePart.find(L'=', key) + 1;
    std::size_t end = instancePart.find(L' ', start);
    if (end == npos)
        end = instancePart.size();
    return instancePart.substr(0, start) + L'"' + instancePart.substr(start, end - start) + L';' + languageList +
           L'"' + instancePart.substr(end);
}

}  // namespace

int FindPackagePlaceholder(std::wstring& commandLine)
{
    int found = -1;
    std::size_t at = 0;
    while ((at = commandLine.find(L"//", at)) != npos) {
        if (at > 0 && commandLine[at - 1] == L'|') {
            commandLine.erase(at - 1, 1);
            at += 1;
        } else {
            found = static_cast<int>(at);
            at += 2;
        }
    }
    return found;
}

std::wstring ChildUiLevelOption(const std::wstring& commandLine, bool quiet, bool basicUi)
{
    if (!quiet && !basicUi)
        return {};
    std::vector<std::wstring> tokens;
    SplitCommandLine(commandLine, tokens);
    for (const std::wstring& token : tokens)
        if (std::find(std::begin(kUiLevelOptions), std::end(kUiLevelOptions), token) != std::end(kUiLevelOptions))
            return {};
    return quiet ? L" /qn" : L" /qb";
}

std::optional<std::wstring> BuildInstallCommandLine(const InstallCommandInputs& inputs)
{
    const bool patch = (inputs.trailerFlags & SfxPatch) != 0;
    const std::wstring package = inputs.allPlatforms && inputs.wow64 ? X64Package(inputs.packagePath)
                                                                     : inputs.packagePath;
    std::wstring commandLine = inputs.commandLine + ChildUiLevelOption(inputs.commandLine, inputs.quiet, inputs.basicUi);

    if (inputs.instance.mode == UpgradeInstance && !inputs.confirmUpgrade())
        return std::nullopt;
    std::wstring instancePart = inputs.instance.text;
    const std::wstring languageList =
        LanguageTransforms(inputs.packagePath, TransformLanguage(inputs), inputs.allPlatforms);
    std::wstring transforms;
    if (std::size_t key = instancePart.find(L" TRANSFORMS="); key != npos && !languageList.empty())
        instancePart = MergeTransforms(instancePart, key, languageList);
    else if (!languageList.empty())
        transforms = L" TRANSFORMS=\"" + languageList + L"\"";
    commandLine.insert(0, instancePart);

    int placeholder = FindPackagePlaceholder(commandLine);
    if (placeholder < 0) {
        const std::wstring_view verb = patch ? L" /p //"
                                       : inputs.olderVersionInstalled(package) ? L" /fvomus //"
                                                                               : L" /i //";
        commandLine.insert(0, verb);
        placeholder = static_cast<int>(verb.size()) - 2;
    }
    // A package the command line places without a mode option is installed:
    // the installation run takes no package path on its own.
    const bool needsVerb = !IsModeOption(WordBefore(commandLine, static_cast<std::size_t>(placeholder)));
    commandLine.replace(static_cast<std::size_t>(placeholder), 2,
                        (needsVerb ? L" /i \"" : L" \"") + package + L"\" ");
    if (commandLine.front() != L' ')
        commandLine.insert(0, L" ");
    if (!patch)
        commandLine += FormatText(L"%s QM_SETUPEXEPATH=\"%s\" SETUPEXEDIR=\"%s\"",
                                  {transforms, inputs.executablePath, SetupFolderOf(inputs.executablePath)});
    return commandLine;
}

#include "setup/prerequisites/PrerequisitesManager.h"

#include "core/FolderTree.h"
#include "core/PathText.h"
#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/download/DownloadedFile.h"
#include "setup/package/SfxArchive.h"
#include "setup/prerequisites/InternetShortcut.h"
#include "setup/system/ResumeRunEntry.h"
#include "setup/ui/ResourceStrings.h"
#include "setup/ui/SetupUi.h"

#include <algorithm>

namespace {

// A result of DownloadAll. It shares the number 5 with kPrerequisiteDownloaded and
// kActionInstallDownloaded but is neither a state nor an action.
constexpr int kVerificationFailed = 5;

// The letters are case-sensitive flags: "m" marks a mandatory prerequisite, "r" one that needs a
// reboot after its installer.
bool HasOptionLetter(const Prerequisite& prerequisite, wchar_t letter)
{
    return prerequisite.options.find(letter) != std::wstring::npos;
}

}  // namespace

PrerequisitesManager::PrerequisitesManager(SetupOptions& options, SfxArchive& archive, SetupUi& ui,
                                           Downloader& downloader, SystemReboot& reboot)
    : options(options), archive(archive), ui(ui), downloader(downloader), runner(reboot)
{
    queue.folder = options.GetDownloadFolder();
    if (queue.folder.empty())
        queue.folder = archive.PackageFolder();
    AddBackslash(queue.folder);
    // A prerequisite to download starts out checked whether or not its file is there already; the
    // flag only decides between downloading and installing.
    for (std::size_t i = 0; i < options.prerequisites.size(); ++i) {
        UpdateDownloaded(i);
        CheckByState(i);
    }
}

int PrerequisitesManager::GetState(std::size_t index) const
{
    const Prerequisite& prerequisite = At(index);
    // The stored state stays kPrerequisiteToDownload after a download. Only the flag moves it on,
    // so clearing the flag brings the download back.
    if (prerequisite.state == kPrerequisiteToDownload && prerequisite.downloaded)
        return kPrerequisiteDownloaded;
    return prerequisite.state;
}

PrerequisiteAction PrerequisitesManager::GetAction(std::size_t index) const
{
    return At(index).checked ? GetActionWhenChecked(index) : kActionSkip;
}

PrerequisiteAction PrerequisitesManager::GetActionWhenChecked(std::size_t index) const
{
    // States double as actions in this cast, so both sets of numbers must stay in step: a
    // downloaded file gives state 5, which is kActionInstallDownloaded.
    if (At(index).state != kPrerequisitePresent)
        return static_cast<PrerequisiteAction>(GetState(index));
    // Present, and checked by the user: done again by its kind.
    switch (At(index).kind) {
    case kUrlSource:
        // Looks at the file itself, because UpdateDownloaded does not maintain the flag of a
        // present prerequisite.
        return IsDownloaded(index) ? kActionInstallDownloaded : kActionDownload;
    case kOpenSiteSource:
        return kActionOpenSite;
    default:
        return kActionInstallFromPackage;
    }
}

std::wstring PrerequisitesManager::GetDownloadPath(std::size_t index) const
{
    return DownloadTargetPath(queue.folder, At(index).folder, At(index).source);
}

bool PrerequisitesManager::IsDownloaded(std::size_t index) const
{
    // A file someone left in the folder counts only when it is the one the
    // package describes.
    return DownloadedFileMatches(GetDownloadPath(index), At(index).exactSize, At(index).md5);
}

void PrerequisitesManager::UpdateDownloaded(std::size_t index)
{
    const int state = GetState(index);
    // Both states are tested because a flag that is already set shows as kPrerequisiteDownloaded.
    // Its file is checked again, and the flag is cleared if the file has gone or changed.
    if (state == kPrerequisiteToDownload || state == kPrerequisiteDownloaded)
        options.prerequisites[index].downloaded = IsDownloaded(index);
}

void PrerequisitesManager::CheckByState(std::size_t index)
{
    const int state = GetState(index);
    // Replaces whatever the user chose. A present prerequisite is unchecked here, and GetAction
    // then reports kActionSkip for it.
    options.SetPrerequisiteChecked(index, state == kPrerequisiteFromPackage || state == kPrerequisiteToDownload ||
                                              state == kPrerequisiteOpenSite || state == kPrerequisiteDownloaded);
}

void PrerequisitesManager::Refresh()
{
    for (std::size_t i = 0; i < options.prerequisites.size(); ++i) {
        const PrerequisiteAction action = GetAction(i);
        // Unchecked prerequisites are passed over, so a decision to skip one survives. A present
        // one that the user checked is evaluated too, and loses its check mark if it is still
        // present, so it is not done over and over.
        if (action == kActionSkip || action == kActionNotApplicable)
            continue;
        EvaluatePrerequisite(i, options);
        UpdateDownloaded(i);
        CheckByState(i);
    }
}

bool PrerequisitesManager::AnyWorkLeft() const
{
    for (std::size_t i = 0; i < options.prerequisites.size(); ++i) {
        const PrerequisiteAction action = GetAction(i);
        if (action == kActionInstallFromPackage || action == kActionDownload || action == kActionOpenSite ||
            action == kActionInstallDownloaded)
            return true;
    }
    return false;
}

bool PrerequisitesManager::AnyOpenSite() const
{
    for (std::size_t i = 0; i < options.prerequisites.size(); ++i)
        if (GetAction(i) == kActionOpenSite)
            return true;
    return false;
}

bool PrerequisitesManager::AreRequiredMet() const
{
    for (std::size_t i = 0; i < options.prerequisites.size(); ++i) {
        if (!HasOptionLetter(At(i), L'm'))
            continue;
        // Unchecking does not make a mandatory prerequisite any less missing:
        // a failed download unchecks it.
        const PrerequisiteAction action = GetAction(i);
        const int state = At(i).state;
        if ((action != kActionNothing && action != kActionSkip) || state == kPrerequisiteFromPackage ||
            state == kPrerequisiteToDownload || state == kPrerequisiteOpenSite)
            return false;
    }
    return true;
}

int PrerequisitesManager::DownloadAll(ProgressSink* sink)
{
    queue.items.clear();
    // A file that is already there and matches has the state kPrerequisiteDownloaded and is not
    // queued again.
    for (std::size_t i = 0; i < options.prerequisites.size(); ++i)
        if (GetState(i) == kPrerequisiteToDownload)
            queue.Add(At(i).source, At(i).exactSize, static_cast<int>(i), At(i).folder);
    const std::wstring format = sink ? LoadResString(IDS_DOWNLOADING) : std::wstring();
    for (std::size_t k = 0; k < queue.items.size(); ++k) {
        // Queue positions and prerequisite indexes differ: with prerequisites 0 and 2 queued, item
        // 1 belongs to prerequisite 2.
        const auto index = static_cast<std::size_t>(queue.items[k].prerequisite);
        Prerequisite& prerequisite = options.prerequisites[index];
        if (sink) {
            // Cancelling returns 0, the same as success; a caller that needs the difference must
            // ask the sink.
            if (sink->IsCancelled())
                return 0;
            sink->SetItemText(FormatText(format, {prerequisite.name}).c_str());
        }
        // A failed transfer costs only this prerequisite. Unchecked, its action becomes
        // kActionSkip, so no installer is listed for it, and the queue goes on.
        if (queue.DownloadItem(k, downloader, prerequisite.name, runner.owner) != 0) {
            options.SetPrerequisiteChecked(index, false);
            continue;
        }
        const std::wstring target = GetDownloadPath(index);
        if (DownloadedFileMatches(target, prerequisite.exactSize, prerequisite.md5)) {
            prerequisite.downloaded = true;
            continue;
        }
        ::DeleteFileW(target.c_str());
        // Only the folders below the download folder can be this run's.
        RemoveFoldersUpTo(GetDirectory(target), queue.folder);
        // Unlike a failed transfer, a file with the wrong size or hash ends the whole queue. Its
        // flag stays unset, so it still counts as to be downloaded.
        return kVerificationFailed;
    }
    return 0;
}

void PrerequisitesManager::WriteResumeEntry() const
{
    // resumeArguments must be filled in before OpenSites or PrepareInstalls runs, since both write
    // this entry.
    SetResumeRunEntry(archive.PackagePath(), resumeArguments);
}

void PrerequisitesManager::OpenSites(ProgressSink* sink)
{
    if (sink && sink->IsCancelled())
        return;
    // The user installs the prerequisite by hand and may restart Windows
    // before the setup goes on.
    WriteResumeEntry();
    const std::wstring format = sink ? LoadResString(IDS_OPENING_SITE) : std::wstring();
    for (std::size_t i = 0; i < options.prerequisites.size(); ++i) {
        if (GetAction(i) != kActionOpenSite)
            continue;
        if (sink) {
            if (sink->IsCancelled())
                return;
            sink->SetItemText(FormatText(format, {At(i).name}).c_str());
        }
        OpenSite(At(i).source);
    }
}

void PrerequisitesManager::OpenSite(const std::wstring& url)
{
    archive.DeleteAtEnd(OpenInternetShortcut(url));
}

int PrerequisitesManager::PrepareInstalls(bool noUi)
{
    // The list is built from nothing each time, so a second call does not run an installer twice.
    runner.commands.clear();
    AddBackslash(queue.folder);
    std::vector<std::uint32_t> groups;
    for (std::size_t i = 0; i < options.prerequisites.size(); ++i) {
        const Prerequisite& prerequisite = At(i);
        PrereqInstallCommand command;
        switch (GetAction(i)) {
        case kActionInstallFromPackage: {
            const PrerequisiteFile file = archive.GetPrerequisiteFilePath(prerequisite.source);
            command.program = file.path;
            // Prerequisites can share a group, and each group is extracted once: groups 0, 1, 0
            // are listed as 0, 1. A negative group asks for no extraction.
            if (file.group >= 0 &&
                std::find(groups.begin(), groups.end(), static_cast<std::uint32_t>(file.group)) == groups.end())
                groups.push_back(static_cast<std::uint32_t>(file.group));
            break;
        }
        case kActionInstallDownloaded:
            command.program = GetDownloadPath(i);
            // The expected size and hash travel with the command, so the file can be checked again
            // when its turn comes.
            command.verifyFile = true;
            command.exactSize = prerequisite.exactSize;
            command.md5 = prerequisite.md5;
            break;
        default:
            // Continues the loop, not just the switch, so anything without an installer ready to
            // run adds no command.
            continue;
        }
        command.arguments = prerequisite.commandLine;
        command.name = prerequisite.name;
        command.rebootAfter = HasOptionLetter(prerequisite, L'r');
        command.rebootWithoutAsking = noUi;
        runner.Add(std::move(command));
    }
    int result = 0;
    if (noUi) {
        result = archive.ExtractGroups(groups, {});
    } else {
        ProgressInterfaces progress = ui.GetProgress();
        // The extraction shown here cannot be cancelled by the user.
        progress.reporter->SetCancellable(false);
        result = archive.ExtractGroups(groups, progress);
        ui.ReleaseProgress();
    }
    // The entry survives a reboot that an installer asks for.
    if (result == 0)
        WriteResumeEntry();
    return result;
}

void PrerequisitesManager::RunInstalls(ProgressSink* sink)
{
    // A cancelled run extracts nothing more and writes no resume entry.
    if (sink && sink->IsCancelled())
        return;
    // A file that was not extracted fails to start, which ends the list.
    PrepareInstalls(true);
    const std::wstring format = sink ? LoadResString(IDS_INSTALLING) : std::wstring();
    for (std::size_t i = 0; i < runner.commands.size(); ++i) {
        // Read again before each installer, because the session may begin to end while the
        // previous one is running.
        if (mustStop)
            return;
        if (sink) {
            if (sink->IsCancelled())
                return;
            sink->SetItemText(FormatText(format, {runner.commands[i].name}).c_str());
        }
        if (!runner.RunItem(i))
            return;
        // The installers after this one are not started; the resume entry written by
        // PrepareInstalls lets the setup go on after the restart. A null sink means there is
        // nobody to ask.
        if (runner.commands[i].rebootAfter) {
            runner.rebootPending = true;
            PromptReboot(runner, sink == nullptr);
            return;
        }
    }
}

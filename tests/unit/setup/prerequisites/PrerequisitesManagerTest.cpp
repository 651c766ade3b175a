#include "setup/download/DownloadQueue.h"
#include "setup/package/FileDigest.h"
#include "setup/package/SfxArchive.h"
#include "setup/prerequisites/PrereqProgressDialog.h"
#include "setup/prerequisites/PrerequisitesManager.h"
#include "setup/ui/SetupUi.h"
#include "tests/NarrowText.h"
#include "tests/unit/PrerequisiteFakes.h"
#include "tests/unit/WorkFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(FileNameFromUrl, TakesTheTailAfterTheLastSeparatorWithinThirtyOneCharacters)
{
    // Slash, question mark, backslash and bar act as separators, but the equals sign does not, so
    // "get?id=7" gives "id=7". In the long address the last slash lies outside the 31 characters
    // examined, and the name is simply those 31: 17 letters, 10 digits and ".exe".
    const struct {
        const wchar_t* url;
        const wchar_t* name;
    } cases[] = {
        {L"http://127.0.0.1/files/setup.exe", L"setup.exe"},
        {L"http://127.0.0.1/get?id=7", L"id=7"},
        {L"http://127.0.0.1/a\\b|c.exe", L"c.exe"},
        // No separator among the last 31 characters.
        {L"http://127.0.0.1/abcdefghijklmnopqrstuvwxyz0123456789.exe", L"jklmnopqrstuvwxyz0123456789.exe"},
        {L"installer.exe", L"installer.exe"},
        {L"http://127.0.0.1/", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameFromUrl(c.url), c.name) << Narrow(c.url);
}

TEST(DownloadTargetPath, StaysInsideTheDownloadFolder)
{
    // An empty result means that the target was refused. That covers a subfolder that climbs out
    // or is absolute, and also an address whose tail is ".." or nothing, since neither names a
    // file.
    const struct {
        const wchar_t* subfolder;
        const wchar_t* url;
        const wchar_t* path;
    } cases[] = {
        {L"", L"http://127.0.0.1/setup.exe", L"C:\\dl\\setup.exe"},
        {L"redist\\x86", L"http://127.0.0.1/setup.exe", L"C:\\dl\\redist\\x86\\setup.exe"},
        {L"..\\up", L"http://127.0.0.1/setup.exe", L""},
        {L"C:\\elsewhere", L"http://127.0.0.1/setup.exe", L""},
        {L"", L"http://127.0.0.1/..", L""},
        {L"", L"http://127.0.0.1/", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadTargetPath(L"C:\\dl", c.subfolder, c.url), c.path)
            << Narrow(c.subfolder) << " " << Narrow(c.url);
}

// Leaves the check mark, folder, size and digest at their defaults, so that a test sets just the
// ones it is about.
Prerequisite Described(const wchar_t* name, int kind, int state, const wchar_t* source = L"setup.exe")
{
    Prerequisite prerequisite;
    prerequisite.name = name;
    prerequisite.kind = kind;
    prerequisite.state = state;
    prerequisite.source = source;
    return prerequisite;
}

constexpr wchar_t kUrl[] = L"http://127.0.0.1/redist/tool.exe";
const std::string kContent = "the installer";

// Uses the work folder as the download folder, so a file made there under the name an address ends
// in counts as already downloaded.
class PrerequisitesManagerTest : public WorkFolder {
protected:
    PrerequisitesManagerTest() { options.general.downloadFolder = root; }

    PrerequisitesManager& Manager()
    {
        // Construction overwrites the check marks and download flags in options, so prerequisites
        // must be set before this call and overrides made after it. A second call destroys the
        // previous manager, and references to it become invalid.
        manager = std::make_unique<PrerequisitesManager>(options, archive, ui, downloader, reboot);
        return *manager;
    }

    std::string ContentMd5()
    {
        MakeFile(L"digest.bin", kContent);
        // A digest that cannot be computed becomes an empty string, which in a prerequisite means
        // that no digest is compared.
        return ComputeFileMd5(At(L"digest.bin"), 0).value_or("");
    }

    SetupOptions options;
    SfxArchive archive;
    SetupUi ui;
    ScriptedDownloader downloader;
    RecordingReboot reboot;
    // Declared last and so destroyed first, while the objects it was built with still exist.
    std::unique_ptr<PrerequisitesManager> manager;
};

TEST_F(PrerequisitesManagerTest, ActionsFollowStateCheckMarkAndDownloadedFile)
{
    // This is the file kUrl names. A present prerequisite that is checked again is installed from
    // it even with its downloaded flag cleared, while missing.exe has to be fetched. For one that
    // is to be downloaded the flag decides instead: with it cleared the action is a download,
    // although the file is there.
    MakeFile(L"tool.exe", kContent);
    const struct {
        int kind;
        int state;
        bool checked;
        bool downloaded;
        const wchar_t* source;
        // The reported state differs from the stored one in a single case: a prerequisite to
        // download turns from 2 into 5 once its downloaded flag is set, whether or not it is
        // checked.
        int expectedState;
        PrerequisiteAction action;
    } cases[] = {
        {kSetupFileSource, kPrerequisitePresent, false, false, L"setup.exe", 0, kActionSkip},
        // Present but checked by the user: done again by its kind.
        {kSetupFileSource, kPrerequisitePresent, true, false, L"setup.exe", 0, kActionInstallFromPackage},
        {kUrlSource, kPrerequisitePresent, true, false, L"http://127.0.0.1/missing.exe", 0, kActionDownload},
        {kUrlSource, kPrerequisitePresent, true, false, kUrl, 0, kActionInstallDownloaded},
        {kOpenSiteSource, kPrerequisitePresent, true, false, L"http://127.0.0.1/", 0, kActionOpenSite},
        {kSetupFileSource, kPrerequisiteFromPackage, true, false, L"setup.exe", 1, kActionInstallFromPackage},
        {kUrlSource, kPrerequisiteToDownload, true, false, kUrl, 2, kActionDownload},
        {kUrlSource, kPrerequisiteToDownload, true, true, kUrl, 5, kActionInstallDownloaded},
        {kUrlSource, kPrerequisiteToDownload, false, true, kUrl, 5, kActionSkip},
        {kOpenSiteSource, kPrerequisiteOpenSite, true, false, L"http://127.0.0.1/", 3, kActionOpenSite},
        {kSetupFileSource, kPrerequisiteNotApplicable, true, false, L"setup.exe", 4, kActionNotApplicable},
        {kSetupFileSource, kPrerequisiteNotApplicable, false, false, L"setup.exe", 4, kActionSkip},
    };
    for (const auto& c : cases) {
        options.prerequisites = {Described(L"Tool", c.kind, c.state, c.source)};
        PrerequisitesManager& tested = Manager();
        options.prerequisites[0].checked = c.checked;
        // Needed because construction has already found tool.exe and may have set the flag, which
        // would hide the cases that expect a download.
        options.prerequisites[0].downloaded = c.downloaded;
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " state " << c.state << " checked " << c.checked
                                        << " downloaded " << c.downloaded);
        EXPECT_EQ(tested.GetState(0), c.expectedState);
        EXPECT_EQ(tested.GetAction(0), c.action);
    }
}

TEST_F(PrerequisitesManagerTest, ConstructionChecksWhatNeedsWorkAndFindsVerifiedDownloads)
{
    MakeFile(L"tool.exe", kContent);
    options.prerequisites = {
        Described(L"Present", kSetupFileSource, kPrerequisitePresent),
        Described(L"Stored", kSetupFileSource, kPrerequisiteFromPackage),
        Described(L"Download", kUrlSource, kPrerequisiteToDownload, L"http://127.0.0.1/missing.exe"),
        Described(L"Downloaded", kUrlSource, kPrerequisiteToDownload, kUrl),
        Described(L"Site", kOpenSiteSource, kPrerequisiteOpenSite, L"http://127.0.0.1/"),
        Described(L"Elsewhere", kSetupFileSource, kPrerequisiteNotApplicable),
    };
    PrerequisitesManager& tested = Manager();
    // Work still to be done starts out checked, even when its file has already been downloaded.
    // What is present or does not apply starts unchecked.
    const bool checked[] = {false, true, true, true, true, false};
    for (std::size_t i = 0; i < std::size(checked); ++i)
        EXPECT_EQ(options.prerequisites[i].checked, checked[i]) << Narrow(options.prerequisites[i].name);
    EXPECT_FALSE(options.prerequisites[2].downloaded);
    EXPECT_TRUE(options.prerequisites[3].downloaded);
    EXPECT_EQ(tested.GetAction(3), kActionInstallDownloaded);
    EXPECT_TRUE(tested.AnyWorkLeft());
    EXPECT_TRUE(tested.AnyOpenSite());
    // Installed ones count one step, a download two.
    EXPECT_EQ(CountPrerequisiteSteps(tested), 1 + 2 + 1 + 1);
}

TEST_F(PrerequisitesManagerTest, AFileInTheDownloadFolderCountsOnlyWhenSizeAndDigestMatch)
{
    const std::string md5 = ContentMd5();
    MakeFolder(L"sub");
    MakeFile(L"sub\\tool.exe", kContent);
    MakeFile(L"tool.exe", kContent);
    const int size = static_cast<int>(kContent.size());
    // Size 0 and an empty digest switch their checks off, so in the first row the file's existence
    // is enough. The last row's folder resolves to the root, where a matching tool.exe does exist,
    // so its refusal comes from the path and not from a missing file.
    const struct {
        const wchar_t* folder;
        int exactSize;
        std::string md5;
        bool downloaded;
    } cases[] = {
        {L"", 0, "", true},
        {L"sub", size, md5, true},
        {L"sub", 0, std::string(md5.size(), 'A'), false},
        {L"sub", size + 1, "", false},
        {L"missing", 0, "", false},
        // A folder that climbs out is never looked at.
        {L"sub\\..", 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.folder) + " " + std::to_string(c.exactSize) + " " + c.md5);
        options.prerequisites = {Described(L"Tool", kUrlSource, kPrerequisiteToDownload, kUrl)};
        options.prerequisites[0].folder = c.folder;
        options.prerequisites[0].exactSize = c.exactSize;
        // Copying character by character is enough to widen the digest, since it holds plain
        // ASCII.
        options.prerequisites[0].md5 = std::wstring(c.md5.begin(), c.md5.end());
        EXPECT_EQ(Manager().IsDownloaded(0), c.downloaded);
        // Construction must have stored the same answer that the direct query gives.
        EXPECT_EQ(options.prerequisites[0].downloaded, c.downloaded);
    }
}

TEST_F(PrerequisitesManagerTest, RequiredAreMetWhenNoMandatoryPrerequisiteIsLeftToDo)
{
    const struct {
        const wchar_t* options;
        int state;
        bool checked;
        bool met;
        bool workLeft;
    } cases[] = {
        {L"m", kPrerequisiteFromPackage, true, false, true},
        // Unchecked, as a failed download leaves it: still missing.
        {L"m", kPrerequisiteFromPackage, false, false, false},
        {L"m", kPrerequisiteToDownload, false, false, false},
        {L"m", kPrerequisitePresent, false, true, false},
        {L"mr", kPrerequisiteOpenSite, true, false, true},
        {L"", kPrerequisiteFromPackage, true, true, true},
        // Checked, but not for this system: still not met.
        {L"m", kPrerequisiteNotApplicable, true, false, false},
        {L"r", kPrerequisitePresent, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.options) + " state " + std::to_string(c.state) + " checked " + std::to_string(c.checked));
        options.prerequisites = {Described(L"Tool", kSetupFileSource, c.state)};
        options.prerequisites[0].options = c.options;
        PrerequisitesManager& tested = Manager();
        options.prerequisites[0].checked = c.checked;
        EXPECT_EQ(tested.AreRequiredMet(), c.met);
        EXPECT_EQ(tested.AnyWorkLeft(), c.workLeft);
    }
}

TEST_F(PrerequisitesManagerTest, AFailedDownloadUnchecksItsPrerequisiteAndTheNextOneFollows)
{
    options.prerequisites = {
        Described(L"First", kUrlSource, kPrerequisiteToDownload, L"http://127.0.0.1/first.exe"),
        Described(L"Second", kUrlSource, kPrerequisiteToDownload, L"http://127.0.0.1/second.exe"),
    };
    PrerequisitesManager& tested = Manager();
    // The first transfer fails outright and leaves no file; the second writes its content to the
    // target it was given.
    downloader.body = [](const DownloadRequest& request) -> DWORD {
        return request.name == L"First" ? ERROR_NOT_SUPPORTED : WriteContent(request.target, kContent);
    };
    RecordingSink sink;
    // A transfer that fails does not fail the round: the result is still 0 and the sink receives
    // no error call.
    EXPECT_EQ(tested.DownloadAll(&sink), 0);
    EXPECT_EQ(sink.calls,
              (std::vector<std::wstring>{L"SetItemText Downloading First", L"SetItemText Downloading Second"}));
    ASSERT_EQ(downloader.requests.size(), 2u);
    EXPECT_EQ(downloader.requests[1].target, At(L"second.exe"));
    // Unchecked by the failure, so a later round will not try it again.
    EXPECT_EQ(tested.GetAction(0), kActionSkip);
    EXPECT_EQ(tested.GetAction(1), kActionInstallDownloaded);
}

TEST_F(PrerequisitesManagerTest, ACancelledRunExtractsNothingAndWritesNoResumeEntry)
{
    options.prerequisites = {Described(L"Stored", kSetupFileSource, kPrerequisiteFromPackage),
                             Described(L"Site", kOpenSiteSource, kPrerequisiteOpenSite, L"http://127.0.0.1/")};
    PrerequisitesManager& tested = Manager();
    // The package path is also the name of the registry value looked up below. A path inside the
    // work folder keeps the lookup apart from entries of other programs.
    const std::wstring package = At(L"cancelled-setup.exe");
    archive.SetPackagePath(package);
    RecordingSink sink;
    // Set before either round starts. Both prerequisites were checked at construction, so without
    // it there would be a site to open and an installer to extract.
    sink.cancelled = true;
    tested.OpenSites(&sink);
    tested.RunInstalls(&sink);
    EXPECT_TRUE(tested.runner.commands.empty());
    EXPECT_TRUE(sink.calls.empty());
    // With no buffers passed, the call merely tells whether the value exists.
    EXPECT_NE(::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                             package.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
}

TEST_F(PrerequisitesManagerTest, ADownloadThatFailsItsCheckIsDeletedAndEndsTheRound)
{
    options.prerequisites = {
        Described(L"First", kUrlSource, kPrerequisiteToDownload, L"http://127.0.0.1/first.exe"),
        Described(L"Second", kUrlSource, kPrerequisiteToDownload, L"http://127.0.0.1/second.exe"),
    };
    // Two levels deep, so that the clean-up has nested folders to remove as well as the file.
    options.prerequisites[0].folder = L"redist\\x86";
    options.prerequisites[0].md5 = L"00000000000000000000000000000000";
    PrerequisitesManager& tested = Manager();
    downloader.body = [this](const DownloadRequest& request) -> DWORD {
        ::CreateDirectoryW(At(L"redist").c_str(), nullptr);
        return WriteContent(request.target, kContent);
    };
    // A file that arrives but fails its check gives a non-zero result, unlike the failed transfer
    // above. The null sink shows that a round can run without anyone listening.
    EXPECT_EQ(tested.DownloadAll(nullptr), 5);
    // The second prerequisite was never requested, so the round stopped at the first bad file.
    EXPECT_EQ(downloader.requests.size(), 1u);
    EXPECT_FALSE(Exists(At(L"redist\\x86\\first.exe")));
    EXPECT_FALSE(Exists(At(L"redist")));
    // Removal of emptied folders must stop at the download folder itself.
    EXPECT_TRUE(Exists(root));
    // Still checked and still to be downloaded, so another round can try again; a failed transfer
    // would have unchecked it.
    EXPECT_EQ(tested.GetAction(0), kActionDownload);
    EXPECT_EQ(tested.GetAction(1), kActionDownload);
}

TEST_F(PrerequisitesManagerTest, ADownloadFolderThatIsNoFullPathFallsBackToThePackageFolder)
{
    const struct {
        std::wstring option;
        std::wstring folder;
    } cases[] = {
        {root, root + L"\\"},
        {L"relative\\folder", L"C:\\package\\"},
        {root + L"\\..\\elsewhere", L"C:\\package\\"},
        {L"", L"C:\\package\\"},
    };
    for (const auto& c : cases) {
        SetupOptions fresh;
        fresh.general.downloadFolder = c.option;
        SfxArchive package;
        package.SetPackagePath(L"C:\\package\\setup.exe");
        // The option and the package path are set before this point because the queue's folder is
        // checked straight after construction.
        PrerequisitesManager tested(fresh, package, ui, downloader, reboot);
        EXPECT_EQ(tested.queue.folder, c.folder) << Narrow(c.option);
    }
}

}  // namespace

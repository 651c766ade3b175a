/*
 * Checks detection of Internet Explorer and Java runtimes from the registry. The tests write keys
 * of their own in the layout the readers expect, call the readers and remove the keys again. The
 * Java tests also build runtime folders on disk, since choosing a tool depends on both the
 * registered home and the file in it. They need write access to the machine's registry root.
 */
#include "core/Handle.h"
#include "setup/system/InternetExplorerVersion.h"
#include "setup/system/JavaRuntimes.h"
#include "tests/NarrowText.h"

#include "tests/unit/WorkFolder.h"

#include <shlwapi.h>

namespace {

// Opens the key if it already exists, creating missing parents on the way. A failure is only
// recorded, and the returned handle is then empty.
UniqueRegKey CreateKey(HKEY root, const std::wstring& path)
{
    HKEY created = nullptr;
    EXPECT_EQ(::RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
              ERROR_SUCCESS)
        << Narrow(path);
    return UniqueRegKey(created);
}

void SetText(HKEY key, const wchar_t* name, const std::wstring& text)
{
    // The size is in bytes and includes the terminating null: "6" is stored as 4 bytes. A failed
    // ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

TEST(InternetExplorerVersion, TheVersionTextOrElseTheOldNumber)
{
    // The version text wins when it parses, so 11 beats an IVer of 100. A text without two dots
    // falls back to IVer, where 100 gives 1, 101 and 102 both give 2, 103 gives 3 and 104 is not
    // recognised.
    const struct {
        const wchar_t* version;
        const wchar_t* iver;
        bool found;
        DWORD major;
    } cases[] = {
        {L"6.0.2900.2180", nullptr, true, 6},
        {L"11.0.9600.16428", L"100", true, 11},
        {L"6", nullptr, false, 0},
        {L"6", L"103", true, 3},
        {nullptr, L"101", true, 2},
        {nullptr, L"102", true, 2},
        {nullptr, L"100", true, 1},
        {nullptr, L"104", false, 0},
        {nullptr, nullptr, false, 0},
    };
    const std::wstring path = L"Software\\InternetExplorerVersionTest";
    for (const auto& c : cases) {
        {
            // The inner block closes this handle before the key is deleted, so each row starts
            // without values from the one before.
            UniqueRegKey key = CreateKey(HKEY_CURRENT_USER, path);
            if (c.version)
                SetText(key.Get(), L"Version", c.version);
            if (c.iver)
                SetText(key.Get(), L"IVer", c.iver);
            DWORD major = 0;
            EXPECT_EQ(ReadIEVersion(key.Get(), major), c.found) << Narrow(c.version ? c.version : L"-");
            EXPECT_EQ(major, c.major) << Narrow(c.version ? c.version : L"-");
        }
        ::RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
    }
    DWORD major = 0;
    EXPECT_TRUE(GetIEVersion(major)) << "the test prefix has an Internet Explorer key";
}

TEST(InternetExplorerVersion, TheMajorNumberNeedsTwoDots)
{
    // Only the dots are required, not digits: ".." parses and gives 0, while "6.0" has one dot and
    // fails, leaving 0.
    const struct {
        std::wstring text;
        bool parsed;
        DWORD major;
    } cases[] = {
        {L"6.0.2900.2180", true, 6}, {L"5.50.4807", true, 5}, {L"6.0", false, 0}, {L"6", false, 0}, {L"..", true, 0},
    };
    for (const auto& c : cases) {
        DWORD major = 0;
        EXPECT_EQ(ParseIEMajorVersion(c.text, major), c.parsed) << Narrow(c.text);
        EXPECT_EQ(major, c.major) << Narrow(c.text);
    }
}

TEST(JavaRuntimes, NewVersionsGoBeforeTheFirstOlderOne)
{
    const std::vector<Version> newestFirst = {Version(L"1.6.0_07"), Version(L"1.6.0"), Version(L"1.5.0")};
    const struct {
        const wchar_t* version;
        int index;
    } cases[] = {{L"1.7", 0}, {L"1.6.0.5", 1}, {L"1.6.0", 2}, {L"1.5.0", -1}, {L"1.4.2", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(FindVersionInsertIndex(newestFirst, Version(c.version)), c.index) << Narrow(c.version);
    EXPECT_EQ(FindVersionInsertIndex({}, Version(L"1.0")), -1);
    EXPECT_EQ(JavaToolPath(L"C:\\jre", L"unpack200.exe"), L"C:\\jre\\bin\\unpack200.exe");
    EXPECT_EQ(JavaToolPath(L"C:\\jre\\", L"unpack200.exe"), L"C:\\jre\\bin\\unpack200.exe");
}

// Installed runtimes under the machine's JavaSoft key, each with a home in
// the work folder; the key is removed with the test.
class JavaInstalls : public WorkFolder {
protected:
    // SHDeleteKeyW takes the subkeys along, which RegDeleteKeyW would not do. Anything else
    // registered under this key goes too.
    ~JavaInstalls() override { ::SHDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\JavaSoft"); }

    // An empty folder registers a runtime with an empty home and creates nothing on disk. Without
    // the tool, the home and its bin folder exist but hold no file.
    void Install(const std::wstring& version, const std::wstring& folder, bool withTool)
    {
        UniqueRegKey key = CreateKey(HKEY_LOCAL_MACHINE, L"Software\\JavaSoft\\Java Runtime Environment\\" + version);
        SetText(key.Get(), L"JavaHome", folder.empty() ? L"" : At(folder));
        if (folder.empty())
            return;
        MakeFolder(folder);
        MakeFolder(folder + L"\\bin");
        if (withTool)
            MakeFile(folder + L"\\bin\\unpack200.exe");
    }
};

TEST_F(JavaInstalls, TheNewestRuntimeWithTheToolIsChosen)
{
    // The dummy entry shows that a failed search leaves the list alone; the later successful one
    // must replace it.
    std::vector<std::wstring> homes{L"left when the key is missing"};
    EXPECT_NE(FindJavaHomes(Version(), homes), ERROR_SUCCESS);
    EXPECT_EQ(homes.size(), 1u);

    Install(L"1.4.2", L"jre142", true);
    Install(L"1.5.0", L"jre150", true);
    Install(L"1.6.0", L"jre160", true);
    // This entry has no home, so it must not appear in the list, though its version is high
    // enough. 1.4.2 is left out for being below the minimum of 1.5.
    Install(L"1.6", L"", false);
    Install(L"1.7.0", L"jre170", false);
    ASSERT_EQ(FindJavaHomes(Version(L"1.5"), homes), ERROR_SUCCESS);
    EXPECT_EQ(homes, (std::vector<std::wstring>{At(L"jre170"), At(L"jre160"), At(L"jre150")}));

    // 1.7.0 is newer but lacks the tool, so the search goes on to 1.6.0. With a minimum of 1.7 no
    // candidate remains and the path is empty.
    EXPECT_EQ(FindJavaTool(L"unpack200.exe", L"1.5", L""), At(L"jre160\\bin\\unpack200.exe"));
    EXPECT_EQ(FindJavaTool(L"unpack200.exe", L"1.7", L""), L"");
    EXPECT_EQ(FindJavaTool(L"unpack200.exe", L"1.5", At(L"jre142")), At(L"jre142\\bin\\unpack200.exe"))
        << "a given home that has the tool wins";
    // A given home without the tool is passed over and the registered runtimes are searched as
    // usual.
    EXPECT_EQ(FindJavaTool(L"unpack200.exe", L"1.5", At(L"jre170")), At(L"jre160\\bin\\unpack200.exe"));
}

}  // namespace

/*
 * Checks reading registry values as text, reading them by a single path text, and the Run entry
 * that starts setup again after a restart. Values are written with the plain registry functions,
 * including malformed ones, and read back through the code under test. The Run tests change the
 * current user's real Run key and must remove what they set. Key handles are closed before their
 * keys are deleted.
 */
#include "core/Handle.h"
#include "setup/system/RegistryValues.h"
#include "setup/system/ResumeRunEntry.h"
#include "tests/NarrowText.h"

#include <gtest/gtest.h>

namespace {

// Type and size are stored just as given, which lets a test write strings that are unterminated or
// hold an inner null.
void SetValue(HKEY key, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    ASSERT_EQ(::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS) << name;
}

void SetText(HKEY key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ)
{
    // The terminating null is counted, so an empty text still stores 2 bytes.
    SetValue(key, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// A key of its own under the current user, removed with the test.
class RegistryValues : public testing::Test {
protected:
    RegistryValues()
    {
        HKEY created = nullptr;
        EXPECT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
                  ERROR_SUCCESS);
        key.Reset(created);
    }
    ~RegistryValues() override
    {
        // The handle is closed first so that the delete leaves no open handle to a removed key.
        // RegDeleteKeyW fails on a key with subkeys, so a test that adds one must delete it
        // itself.
        key.Reset();
        ::RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
    }

    static constexpr const wchar_t* kKey = L"Software\\RegistryValuesTest";
    UniqueRegKey key;
};

TEST_F(RegistryValues, TextsAndNumbersAreReadOtherTypesAreNot)
{
    // Long enough to show a text that is cut off at a fixed buffer of 256 characters.
    const std::wstring longText(300, L'x');
    SetText(key.Get(), L"text", L"6.0.2900.2180");
    SetText(key.Get(), L"long", longText);
    SetText(key.Get(), L"empty", L"");
    SetText(key.Get(), L"expandable", L"%TEMP%", REG_EXPAND_SZ);
    // The large number lies above the signed range; read as signed it would come out as
    // -294967296.
    const DWORD seven = 7, large = 4000000000u;
    SetValue(key.Get(), L"number", REG_DWORD, &seven, sizeof seven);
    SetValue(key.Get(), L"large", REG_DWORD, &large, sizeof large);
    const BYTE bytes[] = {1, 2, 3};
    SetValue(key.Get(), L"bytes", REG_BINARY, bytes, sizeof bytes);
    // The array holds six characters with both nulls, 12 bytes in all. Reading must stop at the
    // first null and give "ab".
    const wchar_t innerNul[] = L"ab\0cd";
    SetValue(key.Get(), L"inner NUL", REG_SZ, innerNul, sizeof innerNul);
    // Only 4 bytes and no terminator, so the reader has to end the text itself and not run past
    // the data.
    const wchar_t unterminated[] = {L'o', L'k'};
    SetValue(key.Get(), L"unterminated", REG_SZ, unterminated, sizeof unterminated);

    const struct {
        const wchar_t* name;
        bool read;
        std::wstring text;
    } cases[] = {
        {L"text", true, L"6.0.2900.2180"}, {L"long", true, longText},     {L"empty", true, L""},
        {L"number", true, L"7"},           {L"large", true, L"4000000000"}, {L"inner NUL", true, L"ab"},
        {L"unterminated", true, L"ok"},    {L"expandable", false, L"kept"}, {L"bytes", false, L"kept"},
        {L"missing", false, L"kept"},
    };
    for (const auto& c : cases) {
        // A failed read must leave the caller's text untouched, which RunValue below relies on as
        // well.
        std::wstring text = L"kept";
        EXPECT_EQ(QueryRegistryValueText(key.Get(), c.name, text), c.read) << Narrow(c.name);
        EXPECT_EQ(text, c.text) << Narrow(c.name);
    }
}

TEST_F(RegistryValues, APathTextNamesRootKeyAndValue)
{
    SetText(key.Get(), L"Version", L"4.09.00.0904");
    HKEY sub = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(key.Get(), L"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_SUCCESS);
    UniqueRegKey subOwner(sub);
    SetText(sub, L"", L"default value");
    // Written directly on the root, to cover a path with no key between the root and the value
    // name. It lies outside the fixture's key, so the test deletes it separately.
    SetText(HKEY_CURRENT_USER, L"RegistryValuesTestRootValue", L"on the root");

    // The part after the last backslash is the value name, so a path ending in a backslash reads
    // the default value. A missing key or value, a lower-case root and a path without any
    // backslash all give an empty text.
    const struct {
        std::wstring path, value;
    } cases[] = {
        {L"HKCU\\Software\\RegistryValuesTest\\Version", L"4.09.00.0904"},
        {L"HKCU\\Software\\RegistryValuesTest\\Sub\\", L"default value"},
        {L"HKCU\\RegistryValuesTestRootValue", L"on the root"},
        {L"HKCU\\Software\\RegistryValuesTest\\Missing", L""},
        {L"HKCU\\Software\\NoSuchKeyHere\\Version", L""},
        {L"hkcu\\Software\\RegistryValuesTest\\Version", L""},
        {L"HKCU", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadRegistryPathValue(c.path), c.value) << Narrow(c.path);
    ::RegDeleteValueW(HKEY_CURRENT_USER, L"RegistryValuesTestRootValue");
    // Sub has to go before the fixture's destructor runs, or the parent key could not be deleted
    // and would stay for the next run.
    subOwner.Reset();
    ::RegDeleteKeyW(key.Get(), L"Sub");
}

TEST(RegistryRoot, NamesAreExactAndOthersAreTheUsersRoot)
{
    // The name is what stands before the first backslash, compared with case. An unknown or even
    // empty name gives HKEY_USERS, but a text without a backslash gives null.
    const struct {
        const wchar_t* path;
        HKEY root;
    } cases[] = {
        {L"HKLM\\Software", HKEY_LOCAL_MACHINE}, {L"HKCU\\x", HKEY_CURRENT_USER}, {L"HKCR\\", HKEY_CLASSES_ROOT},
        {L"HKCC\\a\\b", HKEY_CURRENT_CONFIG},    {L"hklm\\Software", HKEY_USERS}, {L"HKU\\x", HKEY_USERS},
        {L"\\x", HKEY_USERS},                    {L"HKLM", nullptr},              {L"", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseRegistryRoot(c.path), c.root) << Narrow(c.path);
}

class ResumeRunEntry : public testing::Test {
protected:
    // The value names are paths, so they hold backslashes of their own.
    static std::wstring RunValue(const std::wstring& name)
    {
        // A missing key and a missing value both come back as an empty text, which is how the
        // tests see that an entry is gone.
        HKEY opened = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, KEY_READ,
                            &opened) != ERROR_SUCCESS)
            return {};
        UniqueRegKey run(opened);
        std::wstring value;
        QueryRegistryValueText(run.Get(), name, value);
        return value;
    }
};

TEST_F(ResumeRunEntry, TheValueQuotesTheProgramPath)
{
    // One space separates the quoted path from the arguments: it is added before "/lang 1031" but
    // not doubled for " /x", and left out when there are no arguments.
    const struct {
        std::wstring exe, arguments, value;
    } cases[] = {
        {L"C:\\Program Files\\Resume Test\\setup.exe", L"/lang 1031", L"\"C:\\Program Files\\Resume Test\\setup.exe\" /lang 1031"},
        {L"C:\\Resume Test\\blank.exe", L" /x", L"\"C:\\Resume Test\\blank.exe\" /x"},
        {L"C:\\ResumeTest\\bare.exe", L"", L"\"C:\\ResumeTest\\bare.exe\""},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(SetResumeRunEntry(c.exe, c.arguments)) << Narrow(c.exe);
        EXPECT_EQ(RunValue(c.exe), c.value) << Narrow(c.exe);
        EXPECT_TRUE(RemoveResumeRunEntry(c.exe)) << Narrow(c.exe);
        EXPECT_EQ(RunValue(c.exe), L"") << Narrow(c.exe);
        // Removing an entry that no longer exists reports false, so the result tells whether
        // something was really deleted.
        EXPECT_FALSE(RemoveResumeRunEntry(c.exe)) << "nothing left to remove: " << Narrow(c.exe);
    }
}

TEST_F(ResumeRunEntry, AShortExistingValueStaysALongOneIsRewritten)
{
    // The first value is 34 characters long and is kept, although the second call still reports
    // success. The one with 150 letters comes to 179 characters and is replaced. The limit lies
    // somewhere between the two.
    const std::wstring exe = L"C:\\ResumeTest\\existing.exe";
    ASSERT_TRUE(SetResumeRunEntry(exe, L"first"));
    EXPECT_TRUE(SetResumeRunEntry(exe, L"second"));
    EXPECT_EQ(RunValue(exe), L"\"" + exe + L"\" first");

    ASSERT_TRUE(RemoveResumeRunEntry(exe));
    ASSERT_TRUE(SetResumeRunEntry(exe, std::wstring(150, L'a')));
    EXPECT_TRUE(SetResumeRunEntry(exe, L"second"));
    EXPECT_EQ(RunValue(exe), L"\"" + exe + L"\" second");
    EXPECT_TRUE(RemoveResumeRunEntry(exe));
}

TEST_F(ResumeRunEntry, ALongPathIsNamedByItsLast255Characters)
{
    // The path has 3 + 300 + 10 = 313 characters, so the value name starts at offset 58, among the
    // d's. The data still holds the whole path, and removal must shorten the name in the same way.
    const std::wstring exe = L"C:\\" + std::wstring(300, L'd') + L"\\setup.exe";
    ASSERT_TRUE(SetResumeRunEntry(exe, L"/r"));
    EXPECT_EQ(RunValue(exe.substr(exe.size() - 255)), L"\"" + exe + L"\" /r");
    EXPECT_TRUE(RemoveResumeRunEntry(exe));
}

}  // namespace

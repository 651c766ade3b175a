/*
 * Checks registry searches against a small tree that the fixture writes into the registry before
 * each test and deletes after it. The 32-bit and 64-bit views hold different data, so a search
 * that reads the wrong view gives a wrong result. Each test walks a table of cases: a path and a
 * view go through Criterion into Evaluate, EvaluateSearches or RunSearch, and the result is
 * compared with the expected one. What was found and whether it satisfies the criterion are
 * checked apart, because a value can be read and still fall outside the range.
 */
#include "core/Handle.h"
#include "tests/unit/SearchEvaluation.h"

#include <windows.h>

#include <shlwapi.h>

#include <gtest/gtest.h>

namespace {

constexpr const wchar_t* kKey = L"Software\\RegistrySearchTest";

// RegCreateKeyExW also creates the missing keys along the path, so a nested path needs no
// preparation. The view flag is merged into the access rights. EXPECT is used because ASSERT
// cannot return from a function with a result; after a failure the returned handle is null.
UniqueRegKey CreateKey(const std::wstring& path, REGSAM view)
{
    HKEY created = nullptr;
    EXPECT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr,
                                &created, nullptr),
              ERROR_SUCCESS)
        << ToNarrow(path);
    return UniqueRegKey(created);
}

// Writes exactly the bytes given, with no terminator added, which lets the fixture store cut-off
// and unterminated data. A failed ASSERT leaves only this function; the caller goes on.
void SetValue(HKEY key, const wchar_t* name, DWORD type, const void* data, std::size_t bytes)
{
    ASSERT_EQ(::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(bytes)),
              ERROR_SUCCESS)
        << ToNarrow(name);
}

// The size counts the terminator: "1.5" is stored as 4 characters, 8 bytes.
void SetText(HKEY key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ)
{
    SetValue(key, name, type, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

void SetNumber(HKEY key, const wchar_t* name, DWORD number)
{
    SetValue(key, name, REG_DWORD, &number, sizeof number);
}

// SHDeleteKeyW has no parameter for the view, so the view is chosen by the handle of the parent
// key. It removes the test key with all its subkeys.
void DeleteTestKey(REGSAM view)
{
    HKEY software = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | view, &software) != ERROR_SUCCESS)
        return;
    UniqueRegKey owner(software);
    ::SHDeleteKeyW(software, L"RegistrySearchTest");
}

// Values of every type under HKLM\Software\RegistrySearchTest, in both
// registry views, the two views holding different data.
class RegistrySearch : public testing::Test {
protected:
    void SetUp() override
    {
        UniqueRegKey view32 = CreateKey(kKey, KEY_WOW64_32KEY);
        SetText(view32.Get(), L"Text", L"1.5");
        SetNumber(view32.Get(), L"Number", 12);
        SetText(view32.Get(), L"Word", L"barfoo");
        SetText(view32.Get(), L"Long", L"123456789012345678901234567890");
        SetText(view32.Get(), L"Empty", L"");
        SetText(view32.Get(), L"", L"9.9");
        SetText(view32.Get(), L"Expandable", L"%SystemRoot%\\1.0", REG_EXPAND_SZ);
        // Two literals, because "\0" directly followed by "2" would be read as one octal escape.
        // With the terminator the compiler adds, the list ends in the two nulls that REG_MULTI_SZ
        // needs: 9 characters, 18 bytes.
        const wchar_t multi[] = L"1.7\0" L"2.0\0";
        SetValue(view32.Get(), L"Multi", REG_MULTI_SZ, multi, sizeof multi);
        // Six bytes without a terminator: the search must still give "3.1", so it has to go by the
        // size of the data.
        const wchar_t binary[] = {L'3', L'.', L'1'};
        SetValue(view32.Get(), L"Binary", REG_BINARY, binary, sizeof binary);
        // Three bytes are one whole wide character, "4", and half of another. The half must be
        // dropped.
        SetValue(view32.Get(), L"Odd", REG_BINARY, "4\0.", 3);
        // Stored low byte first this is 32 00 33 00 and four zero bytes, which read as wide text
        // is "23".
        const ULONGLONG quad = 0x0033'0032;
        SetValue(view32.Get(), L"Quad", REG_QWORD, &quad, sizeof quad);
        // The returned handles are closed at once; the keys stay. The first call also creates the
        // key Versions.
        for (const wchar_t* name : {L"1.5", L"1.6", L"1.6.0_07"})
            CreateKey(std::wstring(kKey) + L"\\Versions\\" + name, KEY_WOW64_32KEY);

        // There is no Word in this view, which lets the tests tell a missing value in one view
        // from a present one in the other.
        UniqueRegKey view64 = CreateKey(kKey, KEY_WOW64_64KEY);
        SetText(view64.Get(), L"Text", L"2.5");
        SetNumber(view64.Get(), L"Number", 7);
        CreateKey(std::wstring(kKey) + L"\\Versions\\2.0", KEY_WOW64_64KEY);

        // Lies directly under the root, so that a path of only a root name and a value name can be
        // tested.
        SetText(HKEY_CURRENT_USER, L"RegistrySearchTestValue", L"4.2");
    }

    void TearDown() override
    {
        DeleteTestKey(KEY_WOW64_32KEY);
        DeleteTestKey(KEY_WOW64_64KEY);
        ::RegDeleteValueW(HKEY_CURRENT_USER, L"RegistrySearchTestValue");
    }
};

struct RegistryCase {
    int type;
    std::wstring path;
    bool registry64;
    const wchar_t* verMin;
    // Compared as a whole, so the order counts as well as the contents.
    std::vector<std::wstring> found;
    bool satisfied;
};

// Ends in a backslash: used alone as a value path it has an empty value name and means the key's
// default value, "9.9" in the 32-bit view.
const std::wstring kPath = L"HKLM\\Software\\RegistrySearchTest\\";

TEST_F(RegistrySearch, SubkeysAndValueDataAsVersionsInEitherView)
{
    // The Number 12 is stored as the bytes 0C 00 00 00, so its text is the single character
    // U+000C. It is found, and satisfies a search without bounds, but is no version of at least 1.
    const RegistryCase cases[] = {
        {kSubkeySearch, kPath + L"Versions", false, L"1.6", {L"1.5", L"1.6", L"1.6.0_07"}, true},
        {kSubkeySearch, kPath + L"Versions", false, L"1.7", {L"1.5", L"1.6", L"1.6.0_07"}, false},
        {kSubkeySearch, kPath + L"Versions", true, L"1.7", {L"2.0"}, true},
        {kSubkeySearch, kPath + L"None", false, L"", {}, false},
        {kValueDataSearch, kPath + L"Text", false, L"", {L"1.5"}, true},
        {kValueDataSearch, kPath + L"Text", false, L"2", {L"1.5"}, false},
        {kValueDataSearch, kPath + L"Text", true, L"2", {L"2.5"}, true},
        // The data is read as text whatever the value's type.
        {kValueDataSearch, kPath + L"Number", false, L"", {std::wstring(1, L'\x0C')}, true},
        {kValueDataSearch, kPath + L"Number", false, L"1", {std::wstring(1, L'\x0C')}, false},
        {kValueDataSearch, kPath + L"Expandable", false, L"", {L"%SystemRoot%\\1.0"}, true},
        {kValueDataSearch, kPath + L"Multi", false, L"1.7", {L"1.7"}, true},
        {kValueDataSearch, kPath + L"Binary", false, L"3", {L"3.1"}, true},
        {kValueDataSearch, kPath + L"Odd", false, L"", {L"4"}, true},
        {kValueDataSearch, kPath + L"Quad", false, L"23", {L"23"}, true},
        {kValueDataSearch, kPath + L"Empty", false, L"", {L""}, true},
        {kValueDataSearch, kPath, false, L"9", {L"9.9"}, true},
        {kValueDataSearch, kPath + L"None", false, L"", {}, false},
        {kValueDataSearch, L"HKLM\\Software\\NoSuchRegistrySearchKey\\Text", false, L"", {}, false},
        {kValueDataSearch, L"HKCU\\RegistrySearchTestValue", false, L"4", {L"4.2"}, true},
        // Root names are case-sensitive: any other name is the users root.
        {kValueDataSearch, L"hklm\\Software\\RegistrySearchTest\\Text", false, L"", {}, false},
        {kValueDataSearch, L"Text", false, L"", {}, false},
    };
    for (const RegistryCase& c : cases) {
        SCOPED_TRACE(ToNarrow(c.path) + (c.registry64 ? " (64-bit)" : "") + " from " + ToNarrow(c.verMin));
        const SearchResult result = Evaluate(Criterion(c.type, c.path, c.verMin), c.registry64);
        // Checked for unsatisfied cases too: versions outside the range are still listed as found.
        EXPECT_EQ(result.found, c.found);
        EXPECT_EQ(result.flag, c.satisfied);
    }
}

TEST_F(RegistrySearch, KeysAndValuesThatExistOrNotInEitherView)
{
    // Each search with its opposite, which follows it.
    const struct {
        int type;
        std::wstring path;
        bool registry64;
        bool exists;
    } cases[] = {
        {kKeyExistsSearch, kPath + L"Versions\\1.5", false, true},
        {kKeyExistsSearch, kPath + L"Versions\\1.5", true, false},
        {kKeyExistsSearch, kPath + L"Versions\\2.0", true, true},
        {kKeyExistsSearch, kPath + L"Versions\\", false, true},
        {kKeyExistsSearch, kPath + L"None", false, false},
        {kKeyExistsSearch, L"HKCU", false, false},
        {kValueExistsSearch, kPath + L"Word", false, true},
        {kValueExistsSearch, kPath + L"Word", true, false},
        {kValueExistsSearch, kPath + L"Number", true, true},
        {kValueExistsSearch, kPath + L"Empty", false, true},
        {kValueExistsSearch, kPath, false, true},
        {kValueExistsSearch, kPath + L"None", false, false},
        {kValueExistsSearch, L"HKLM\\Software\\NoSuchRegistrySearchKey\\Word", false, false},
        {kValueExistsSearch, L"HKCU\\RegistrySearchTestValue", false, true},
        {kValueExistsSearch, L"Word", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToNarrow(c.path) + (c.registry64 ? " (64-bit)" : ""));
        EXPECT_EQ(Evaluate(Criterion(c.type, c.path), c.registry64).flag, c.exists);
        // Relies on each "absent" type being numbered one above its "exists" type. Renumbering the
        // constants would make this line run another search.
        EXPECT_EQ(Evaluate(Criterion(c.type + 1, c.path), c.registry64).flag, !c.exists);
    }
}

TEST_F(RegistrySearch, ValuesComparedByTheReferenceOperator)
{
    // Here a number is turned into decimal digits, so 12 is compared as "12", unlike the value
    // data search, which takes the raw bytes as text. Expandable and binary values count as not
    // readable.
    const struct {
        std::wstring path;
        bool registry64;
        const wchar_t* reference;
        const wchar_t* text;
        // Whether the value could be read, which is independent of the verdict: the missing value
        // None is not read, yet "L5" holds because 0 is less than 5.
        bool read;
        bool holds;
    } cases[] = {
        {kPath + L"Number", false, L"G10", L"12", true, true},
        {kPath + L"Number", true, L"G10", L"7", true, false},
        {kPath + L"Word", false, L"G10", L"barfoo", true, false},
        {kPath + L"Word", false, L"Efoo", L"barfoo", true, true},
        {kPath + L"Word", false, L"Sbar", L"barfoo", true, true},
        {kPath + L"Word", false, L"Mbarfoo", L"barfoo", true, true},
        {kPath + L"Word", false, L"mbarfoo", L"barfoo", true, false},
        {kPath + L"Long", false, L"G99999999999999999999", L"123456789012345678901234567890", true, true},
        // What cannot be read is compared as the empty text, which counts as 0.
        {kPath + L"None", false, L"L5", L"", false, true},
        {kPath + L"Expandable", false, L"C1.0", L"", false, false},
        {kPath + L"Binary", false, L"D", L"", false, false},
        {L"Number", false, L"L5", L"", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToNarrow(c.path) + (c.registry64 ? " (64-bit) " : " ") + ToNarrow(c.reference));
        SearchCriterion criterion = Criterion(kValueComparedSearch, c.path);
        criterion.refContent = c.reference;
        std::vector<SearchResult> results;
        EXPECT_EQ(EvaluateSearches({criterion}, kAllMustHold, c.registry64, nullptr, results), c.holds);
        // Stops the test before results[0] would be read from an empty vector.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].text, c.text);
        SearchResult read;
        // Runs the search alone, without the comparison, so that the flag tells whether the value
        // was read.
        RunSearch(criterion, c.registry64, read);
        EXPECT_EQ(read.flag, c.read);
    }
}

}  // namespace

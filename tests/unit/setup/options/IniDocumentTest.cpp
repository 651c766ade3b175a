/*
 * Checks the INI reader in three layers: text into sections and entries, bytes into text, and a
 * byte range of a file into a document. Texts are written as wide literals, turned into bytes
 * where a test needs them, parsed, and compared either as nested pairs or through the look-up
 * functions. Many tests first put a section named "stale" into the document, because each parse
 * has to replace the old content, even when it fails.
 */
#include "setup/options/IniDocument.h"
#include "setup/options/IniFile.h"
#include "tests/NarrowText.h"

#include "tests/unit/WorkFolder.h"

#include <gtest/gtest.h>

namespace {

// UTF-16LE bytes, as the package stores its INI.
std::string Utf16Bytes(std::wstring_view text)
{
    std::string bytes;
    for (wchar_t c : text) {
        // The low byte goes first, so the mark 0xFEFF becomes FF FE and "A" becomes 41 00.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

using Sections = std::vector<std::pair<std::wstring, std::vector<std::pair<std::wstring, std::wstring>>>>;

// Copies the document into nested pairs, which can be compared with == and written as literals in
// the tables. Order and duplicates are kept, so a parser that merged or sorted would fail.
Sections Shape(const IniDocument& document)
{
    Sections shape;
    for (const IniSection& section : document.sections) {
        shape.push_back({section.name, {}});
        for (const IniEntry& entry : section.entries)
            shape.back().second.push_back({entry.key, entry.value});
    }
    return shape;
}

TEST(IniDocument, LinesHeadersAndEntries)
{
    const struct {
        std::wstring_view text;
        Sections sections;
    } cases[] = {
        {L"\xFEFF[A]\r\nkey=value\r\n", {{L"A", {{L"key", L"value"}}}}},
        {L"[A]\r\nkey=value", {{L"A", {{L"key", L"value"}}}}},
        // CR LF, LF and CR alike end a line, mixed too; an empty line between
        // is ignored.
        {L"[A]\r\na=1\nb=2\r\n", {{L"A", {{L"a", L"1"}, {L"b", L"2"}}}}},
        {L"[A]\nkey=value\n", {{L"A", {{L"key", L"value"}}}}},
        {L"[A]\rkey=value\r", {{L"A", {{L"key", L"value"}}}}},
        {L"[A]\n\r\nk=1\r\rk2=2\n[B]\rx=3", {{L"A", {{L"k", L"1"}, {L"k2", L"2"}}}, {L"B", {{L"x", L"3"}}}}},
        // Blanks around key, "=" and value go; the first "=" splits.
        {L"[A]\r\n \t key \t=  a = b  \r\n", {{L"A", {{L"key", L"a = b"}}}}},
        {L"[A]\r\n=no key\r\nno value=\r\n", {{L"A", {{L"", L"no key"}, {L"no value", L""}}}}},
        // A header's name runs from its first "[" to its last "]", untrimmed.
        {L"  [Name ]\t\r\n[a]b]\r\n[]\r\n", {{L"Name ", {}}, {L"a]b", {}}, {L"", {}}}},
        // A "[" without its "]" begins an ordinary line.
        {L"[A]\r\n[broken=x\r\n[broken too\r\n", {{L"A", {{L"[broken", L"x"}}}}},
        // Entries before the first header, blank lines and lines without "=" are ignored.
        {L"early=1\r\n\r\n \t \r\n[A]\r\njust text\r\nk=v\r\n", {{L"A", {{L"k", L"v"}}}}},
        // Nothing is merged: duplicates and names that differ in case are all kept.
        {L"[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\n[A]\r\nk=4\r\n",
         {{L"A", {{L"k", L"1"}, {L"k", L"2"}}}, {L"a", {{L"k", L"3"}}}, {L"A", {{L"k", L"4"}}}}},
        // No comments.
        {L"[A]\r\n;k=v\r\n", {{L"A", {{L";k", L"v"}}}}},
        {L"", {}},
    };
    for (const auto& c : cases) {
        IniDocument document;
        document.sections.push_back({L"stale", {}});
        ParseIniText(document, c.text);
        EXPECT_EQ(Shape(document), c.sections) << Narrow(c.text);
    }
}

TEST(IniDocument, LookUpsAreExactAndTakeTheFirst)
{
    IniDocument document;
    ParseIniText(document, L"[A]\r\nKey=1\r\nkey=2\r\nKey=3\r\n[A]\r\nOther=4\r\n");
    const IniSection* section = FindIniSection(document, L"A");
    // Compares addresses, which proves that the first of the two [A] sections was found and not a
    // copy or the later one.
    ASSERT_EQ(section, &document.sections[0]);
    EXPECT_EQ(FindIniSection(document, L"a"), nullptr);
    EXPECT_EQ(FindIniSection(document, L"A "), nullptr);
    ASSERT_NE(FindIniEntry(*section, L"Key"), nullptr);
    EXPECT_EQ(FindIniEntry(*section, L"Key")->value, L"1");
    EXPECT_EQ(FindIniEntry(*section, L"key")->value, L"2");
    // "Other" stands in the second [A], which a look-up in the first does not reach.
    EXPECT_EQ(FindIniEntry(*section, L"Other"), nullptr);

    std::wstring value = L"kept";
    int number = 7;
    // A failed read leaves the caller's variable alone, so a default can be set before the call.
    EXPECT_FALSE(ReadIniValue(*section, L"KEY", value));
    EXPECT_FALSE(ReadIniDecimal(*section, L"KEY", number));
    EXPECT_EQ(value, L"kept");
    EXPECT_EQ(number, 7);
    EXPECT_TRUE(ReadIniDecimal(*section, L"Key", number));
    EXPECT_EQ(number, 1);
}

TEST(IniDocument, OnlyWholeUtf16TextWithItsByteOrderMarkIsRead)
{
    const std::string good = Utf16Bytes(L"\xFEFF[A]\r\nk=v\r\n");
    const struct {
        const char* what;
        std::string bytes;
        bool read;
    } cases[] = {
        {"whole text", good, true},
        {"the mark alone", Utf16Bytes(L"\xFEFF"), true},
        {"no byte-order mark", Utf16Bytes(L"[A]\r\nk=v\r\n"), false},
        {"big-endian mark", "\xFE\xFF", false},
        {"odd size", good.substr(0, good.size() - 1), false},
        {"one byte", "\xFF", false},
        {"nothing", "", false},
    };
    for (const auto& c : cases) {
        IniDocument document;
        document.sections.push_back({L"stale", {}});
        EXPECT_EQ(ParseIniBytes(document, c.bytes), c.read) << c.what;
        // One section is expected for text beyond the 2-byte mark. The mark alone is read but has
        // no section, and refused bytes leave none either, so the stale section has to go in each
        // case.
        EXPECT_EQ(document.sections.size(), c.read && c.bytes.size() > 2 ? 1u : 0u) << c.what;
    }
}

// A file with other data around its INI, as a package holds it.
class IniFile : public WorkFolder {
protected:
    // The text is 31 characters or 62 bytes, so it lies at 100 to 161 in a file of 212 bytes. The
    // rows below are measured against this layout.
    IniFile()
    {
        MakeFile(L"package.exe", std::string(100, 'M') + ini + std::string(50, 'Z'));
    }

    const std::string ini = Utf16Bytes(L"\xFEFF[GeneralOptions]\r\nOptions=qb\r\n");
};

// A size of 62 + 51 ends one byte past the file. The offset 0x100000000 + 100 would become the
// right one if cut to 32 bits, and 100 + 0xFFFFFFFF would wrap to 99 in 32 bits, so both catch
// sums made in too narrow a type.
TEST_F(IniFile, TheRangeIsReadWhenItLiesInsideTheFile)
{
    const auto size = static_cast<std::uint32_t>(ini.size());
    const struct {
        const char* what;
        std::wstring path;
        std::uint64_t offset;
        std::uint32_t size;
        int result;
        bool read;
    } cases[] = {
        {"the INI entry", At(L"package.exe"), 100, size, 0, true},
        {"an INI file of its own", L"", 0, 0, 0, false},
        {"missing file", At(L"missing.exe"), 0, 10, 2, false},
        {"size past the end", At(L"package.exe"), 100, size + 51, 2, false},
        {"offset past the end", At(L"package.exe"), 0x100000000ull + 100, size, 2, false},
        {"huge size", At(L"package.exe"), 100, 0xFFFFFFFFu, 2, false},
        {"not at the text", At(L"package.exe"), 50, size, 2, false},
        {"cut in a character", At(L"package.exe"), 100, size - 1, 2, false},
        {"nothing to read", At(L"package.exe"), 100, 0, 2, false},
    };
    for (const auto& c : cases) {
        IniDocument document;
        document.sections.push_back({L"stale", {}});
        // An empty path counts as success with nothing read, while a range that cannot be read
        // gives 2.
        EXPECT_EQ(LoadIniFromArchive(document, c.path, c.offset, c.size), c.result) << c.what;
        ASSERT_EQ(document.sections.size(), c.read ? 1u : 0u) << c.what;
        if (c.read) {
            EXPECT_EQ(FindIniEntry(document.sections[0], L"Options")->value, L"qb");
        }
    }
}

}  // namespace

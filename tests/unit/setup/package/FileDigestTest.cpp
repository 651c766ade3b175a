/*
 * Checks the MD5 of a file less a number of trailing bytes, and the comparison of that digest with
 * an expected text. The cases write generated bytes to a temporary file, hand its path to the
 * function and compare with a fixed result. The generator and the digests belong together: a
 * change to Content makes the tables wrong.
 */
#include "setup/package/FileDigest.h"

#include "core/Handle.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A file in the temporary folder, removed when the test ends.
class TempFile {
public:
    explicit TempFile(const std::vector<unsigned char>& content)
    {
        wchar_t folder[MAX_PATH];
        wchar_t name[MAX_PATH];
        ::GetTempPathW(MAX_PATH, folder);
        ::GetTempFileNameW(folder, L"md5", 0, name);
        path = name;
        // GetTempFileNameW has already created the file empty, to reserve its name, so
        // CREATE_ALWAYS opens it anew. The handle ends with the constructor, before a test reads
        // the file.
        UniqueFileHandle file(::CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        EXPECT_TRUE(::WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr));
    }
    ~TempFile() { ::DeleteFileW(path.c_str()); }

    std::wstring path;
};

// Bytes without a short period, so a chunk fed twice or dropped shows.
std::vector<unsigned char> Content(std::uint32_t size)
{
    std::vector<unsigned char> content(size);
    // The product wraps at 32 bits and its top byte is kept: 0, 1, 2 and 3 give 0x00, 0x9E, 0x3C
    // and 0xDA.
    for (std::uint32_t i = 0; i < size; ++i)
        content[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
    return content;
}

// The expected digests are md5sum's of the same bytes; reads come in
// 49,152-byte chunks, so 98,304 bytes are two whole chunks.
TEST(FileDigestTest, DigestOfTheFileWithoutItsLastBytes)
{
    // 98,380 bytes less 76 leave the same 98,304 bytes as the row before, hence the same digest.
    // The rows of 76 less 76 and of 0 both give the digest of empty input.
    const struct {
        std::uint32_t size, skip;
        std::string digest;
    } cases[] = {
        {100000, 0, "47ad96b71b4416286173c62838eeb5f7"},
        {100000, 76, "4584bc1807e75017abb5708597349146"},
        {98304, 0, "b20386e26d16fcb8828becf8f29b16a1"},
        {98304 + 76, 76, "b20386e26d16fcb8828becf8f29b16a1"},
        {1000, 76, "6262d1965e4c2d5a627b37caf14e6ab6"},
        {76, 76, "d41d8cd98f00b204e9800998ecf8427e"},
        {0, 0, "d41d8cd98f00b204e9800998ecf8427e"},
        // Shorter than the skip: the limit wraps and the whole file counts.
        {50, 76, "63f917eae6cf73aec17ecfd0b17a7409"},
    };
    for (const auto& c : cases) {
        TempFile file(Content(c.size));
        EXPECT_EQ(ComputeFileMd5(file.path, c.skip), c.digest) << c.size << " less " << c.skip;
    }
}

TEST(FileDigestTest, UnreadablePathGivesNone)
{
    TempFile locked(Content(10));
    // Share mode 0 makes other opens of the file fail while this handle lives. Declared after
    // locked, it is destroyed first, so that the file can be deleted.
    UniqueFileHandle exclusive(::CreateFileW(locked.path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(exclusive);

    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    // A locked file, a folder, a missing file and an empty path must give no value, which differs
    // from the digest of an empty file.
    for (const std::wstring& path : {locked.path, std::wstring(folder), locked.path + L".missing", std::wstring()})
        EXPECT_EQ(ComputeFileMd5(path, 0), std::nullopt) << std::string(path.begin(), path.end());
}

TEST(FileDigestTest, FileMd5MatchesComparesTheFirst32Characters)
{
    TempFile file(Content(1000));
    // Letter case and text after the 32nd character do not count, but 31 characters are too few to
    // match. The last row is the digest of the whole file, which is wrong once 76 bytes are
    // skipped.
    const struct {
        std::wstring expected;
        std::uint32_t skip;
        bool matches;
    } cases[] = {
        {L"d2171eede9db55edabb73b9e95e8c0bb", 0, true},
        {L"D2171EEDE9DB55EDABB73B9E95E8C0BB", 0, true},
        {L"d2171EEDE9db55edabb73b9e95e8c0bb", 0, true},
        {L"d2171eede9db55edabb73b9e95e8c0bb trailing", 0, true},
        {L"6262d1965e4c2d5a627b37caf14e6ab6", 76, true},
        {L"d2171eede9db55edabb73b9e95e8c0b", 0, false},
        {L"", 0, false},
        {L"d2171eede9db55edabb73b9e95e8c0bc", 0, false},
        {L"d2171eede9db55edabb73b9e95e8c0bb", 76, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileMd5Matches(file.path, c.expected, c.skip), c.matches) << std::string(c.expected.begin(), c.expected.end());

    // The expected text is the digest of empty input, so a missing file taken for an empty one
    // would match.
    EXPECT_FALSE(FileMd5Matches(file.path + L".missing", L"d41d8cd98f00b204e9800998ecf8427e", 0));
}

} // namespace

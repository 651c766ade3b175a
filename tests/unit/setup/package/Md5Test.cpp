/*
 * Checks the MD5 class against known digests, for messages given whole and in pieces. Input goes
 * in through Update, Final closes the message, and HexDigest is read after that.
 */
#include "setup/package/Md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

std::string DigestOf(std::string_view message)
{
    Md5 md5;
    md5.Update(message.data(), message.size());
    md5.Final();
    return md5.HexDigest();
}

TEST(Md5Test, Rfc1321TestSuite)
{
    const struct {
        std::string_view message, digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigestOf(c.message), c.digest) << c.message;
}

// The padding takes a second block from 56 bytes on; md5sum's digests.
TEST(Md5Test, LengthsAroundThePaddingBoundary)
{
    // Padding adds at least one byte and an 8-byte length: 55 + 9 fills one 64-byte block exactly,
    // while 56 + 9 runs into a second. At 64 and 128 the message ends on a block boundary and the
    // padding fills a block of its own.
    const struct {
        std::size_t length;
        std::string_view digest;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},
        {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"},
        {128, "e510683b3f5ffe4093d021808bc6ff70"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigestOf(std::string(c.length, 'a')), c.digest) << c.length;
}

TEST(Md5Test, InputSplitAnywhereGivesTheSameDigest)
{
    std::string message;
    // 300 bytes make four blocks and a rest of 44. As 37 is odd, the byte values repeat only after
    // 256.
    for (int i = 0; i < 300; ++i)
        message.push_back(static_cast<char>(i * 37));
    const std::string whole = DigestOf(message);

    // Sizes on both sides of a block: 63 and 65 move the buffered rest with each call, and 129
    // holds two blocks and one byte.
    for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 129u}) {
        Md5 md5;
        // The last piece may be shorter: pieces of 129 leave 42 bytes for the third call.
        for (std::size_t at = 0; at < message.size(); at += piece)
            md5.Update(message.data() + at, std::min(piece, message.size() - at));
        md5.Final();
        EXPECT_EQ(md5.HexDigest(), whole) << piece;
    }
}

TEST(Md5Test, InputAfterFinalIsIgnored)
{
    Md5 md5;
    md5.Update("abc", 3);
    md5.Final();
    // Neither this Update nor the second Final may touch the finished state; the digest stays that
    // of "abc".
    md5.Update("more", 4);
    md5.Final();
    EXPECT_EQ(md5.HexDigest(), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace

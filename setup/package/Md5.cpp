/*
 * Digests input in 64-byte blocks. Update counts the bits, completes a partly filled buffer first,
 * runs whole blocks through Transform and keeps the tail; Final pads through Update itself and
 * turns the state into the digest that HexDigest prints. The calls go in that order, and one
 * object serves one message, since nothing resets it after Final. The bit count also tells how
 * full the buffer is, so there is no separate fill counter.
 */
#include "setup/package/Md5.h"

#include <algorithm>
#include <bit>
#include <cstring>

// The words of a block are read in place as little-endian values.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr std::size_t kBlockSize = 64;

inline std::uint32_t Word(const unsigned char* block, int index) noexcept
{
    std::uint32_t word;
    // Copied rather than read through a cast pointer, because blocks are also taken straight from
    // the caller's input, which may lie at any address.
    std::memcpy(&word, block + 4 * index, sizeof word);
    return word;
}

// The four round functions, in the forms that need the fewest operations.
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) noexcept { return z ^ (x & (y ^ z)); }
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) noexcept { return y ^ (z & (x ^ y)); }
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) noexcept { return x ^ y ^ z; }
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) noexcept { return y ^ (x | ~z); }

// Changes a alone. The callers pass the four variables in rotated order, with a, d, c and b taking
// the first place in turn, which saves moving values between them.
template <std::uint32_t (*Round)(std::uint32_t, std::uint32_t, std::uint32_t)>
inline void Step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                 std::uint32_t word, std::uint32_t constant, int shift) noexcept
{
    a = b + std::rotl(a + Round(b, c, d) + word + constant, shift);
}

// Each step uses the results of the ones before it, so the order of the steps matters as much as
// their constants.
void Transform(std::uint32_t state[4], const unsigned char* block) noexcept
{
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    Step<F>(a, b, c, d, Word(block, 0), 0xd76aa478, 7);
    Step<F>(d, a, b, c, Word(block, 1), 0xe8c7b756, 12);
    Step<F>(c, d, a, b, Word(block, 2), 0x242070db, 17);
    Step<F>(b, c, d, a, Word(block, 3), 0xc1bdceee, 22);
    Step<F>(a, b, c, d, Word(block, 4), 0xf57c0faf, 7);
    Step<F>(d, a, b, c, Word(block, 5), 0x4787c62a, 12);
    Step<F>(c, d, a, b, Word(block, 6), 0xa8304613, 17);
    Step<F>(b, c, d, a, Word(block, 7), 0xfd469501, 22);
    Step<F>(a, b, c, d, Word(block, 8), 0x698098d8, 7);
    Step<F>(d, a, b, c, Word(block, 9), 0x8b44f7af, 12);
    Step<F>(c, d, a, b, Word(block, 10), 0xffff5bb1, 17);
    Step<F>(b, c, d, a, Word(block, 11), 0x895cd7be, 22);
    Step<F>(a, b, c, d, Word(block, 12), 0x6b901122, 7);
    Step<F>(d, a, b, c, Word(block, 13), 0xfd987193, 12);
    Step<F>(c, d, a, b, Word(block, 14), 0xa679438e, 17);
    Step<F>(b, c, d, a, Word(block, 15), 0x49b40821, 22);

    // The word index now starts at 1 and goes up by 5 modulo 16: 1, 6, 11, 0 and so on.
    Step<G>(a, b, c, d, Word(block, 1), 0xf61e2562, 5);
    Step<G>(d, a, b, c, Word(block, 6), 0xc040b340, 9);
    Step<G>(c, d, a, b, Word(block, 11), 0x265e5a51, 14);
    Step<G>(b, c, d, a, Word(block, 0), 0xe9b6c7aa, 20);
    Step<G>(a, b, c, d, Word(block, 5), 0xd62f105d, 5);
    Step<G>(d, a, b, c, Word(block, 10), 0x02441453, 9);
    Step<G>(c, d, a, b, Word(block, 15), 0xd8a1e681, 14);
    Step<G>(b, c, d, a, Word(block, 4), 0xe7d3fbc8, 20);
    Step<G>(a, b, c, d, Word(block, 9), 0x21e1cde6, 5);
    Step<G>(d, a, b, c, Word(block, 14), 0xc33707d6, 9);
    Step<G>(c, d, a, b, Word(block, 3), 0xf4d50d87, 14);
    Step<G>(b, c, d, a, Word(block, 8), 0x455a14ed, 20);
    Step<G>(a, b, c, d, Word(block, 13), 0xa9e3e905, 5);
    Step<G>(d, a, b, c, Word(block, 2), 0xfcefa3f8, 9);
    Step<G>(c, d, a, b, Word(block, 7), 0x676f02d9, 14);
    Step<G>(b, c, d, a, Word(block, 12), 0x8d2a4c8a, 20);

    // Here the index starts at 5 and goes up by 3: 5, 8, 11, 14, 1.
    Step<H>(a, b, c, d, Word(block, 5), 0xfffa3942, 4);
    Step<H>(d, a, b, c, Word(block, 8), 0x8771f681, 11);
    Step<H>(c, d, a, b, Word(block, 11), 0x6d9d6122, 16);
    Step<H>(b, c, d, a, Word(block, 14), 0xfde5380c, 23);
    Step<H>(a, b, c, d, Word(block, 1), 0xa4beea44, 4);
    Step<H>(d, a, b, c, Word(block, 4), 0x4bdecfa9, 11);
    Step<H>(c, d, a, b, Word(block, 7), 0xf6bb4b60, 16);
    Step<H>(b, c, d, a, Word(block, 10), 0xbebfbc70, 23);
    Step<H>(a, b, c, d, Word(block, 13), 0x289b7ec6, 4);
    Step<H>(d, a, b, c, Word(block, 0), 0xeaa127fa, 11);
    Step<H>(c, d, a, b, Word(block, 3), 0xd4ef3085, 16);
    Step<H>(b, c, d, a, Word(block, 6), 0x04881d05, 23);
    Step<H>(a, b, c, d, Word(block, 9), 0xd9d4d039, 4);
    Step<H>(d, a, b, c, Word(block, 12), 0xe6db99e5, 11);
    Step<H>(c, d, a, b, Word(block, 15), 0x1fa27cf8, 16);
    Step<H>(b, c, d, a, Word(block, 2), 0xc4ac5665, 23);

    // Here the index starts at 0 and goes up by 7: 0, 7, 14, 5.
    Step<I>(a, b, c, d, Word(block, 0), 0xf4292244, 6);
    Step<I>(d, a, b, c, Word(block, 7), 0x432aff97, 10);
    Step<I>(c, d, a, b, Word(block, 14), 0xab9423a7, 15);
    Step<I>(b, c, d, a, Word(block, 5), 0xfc93a039, 21);
    Step<I>(a, b, c, d, Word(block, 12), 0x655b59c3, 6);
    Step<I>(d, a, b, c, Word(block, 3), 0x8f0ccc92, 10);
    Step<I>(c, d, a, b, Word(block, 10), 0xffeff47d, 15);
    Step<I>(b, c, d, a, Word(block, 1), 0x85845dd1, 21);
    Step<I>(a, b, c, d, Word(block, 8), 0x6fa87e4f, 6);
    Step<I>(d, a, b, c, Word(block, 15), 0xfe2ce6e0, 10);
    Step<I>(c, d, a, b, Word(block, 6), 0xa3014314, 15);
    Step<I>(b, c, d, a, Word(block, 13), 0x4e0811a1, 21);
    Step<I>(a, b, c, d, Word(block, 4), 0xf7537e82, 6);
    Step<I>(d, a, b, c, Word(block, 11), 0xbd3af235, 10);
    Step<I>(c, d, a, b, Word(block, 2), 0x2ad7d2bb, 15);
    Step<I>(b, c, d, a, Word(block, 9), 0xeb86d391, 21);

    // The result is added, modulo 2^32, to the state the block started from, which chains the
    // blocks together.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

Md5::Md5() noexcept : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5::ProcessBlocks(const unsigned char* data, std::size_t blockCount) noexcept
{
    for (; blockCount != 0; --blockCount, data += kBlockSize)
        Transform(state_, data);
}

// With 3 bytes buffered, an Update of 100 takes 61 to fill the buffer, digests that block and
// keeps the remaining 39 for the next call.
void Md5::Update(const void* data, std::size_t size) noexcept
{
    if (finalised_ || size == 0)
        return;
    auto input = static_cast<const unsigned char*>(data);
    // Must be worked out before the new size is added below, as it is the fill level the earlier
    // calls left.
    std::size_t buffered = static_cast<std::size_t>(bitCount_ >> 3) % kBlockSize;
    bitCount_ += static_cast<std::uint64_t>(size) << 3;

    if (buffered != 0) {
        std::size_t take = std::min(kBlockSize - buffered, size);
        std::memcpy(buffer_ + buffered, input, take);
        input += take;
        size -= take;
        if (buffered + take < kBlockSize)
            return;
        ProcessBlocks(buffer_, 1);
    }
    // Whole blocks are digested where they lie; only a tail is kept.
    ProcessBlocks(input, size / kBlockSize);
    std::memcpy(buffer_, input + size / kBlockSize * kBlockSize, size % kBlockSize);
}

void Md5::Final() noexcept
{
    if (finalised_)
        return;
    // The length is saved before padding, because Update adds the padding to bitCount_ as well.
    unsigned char length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<unsigned char>(bitCount_ >> (8 * i));

    // A one bit, zeros up to 56 bytes into a block, then the length in bits.
    static const unsigned char padding[kBlockSize] = {0x80};
    std::size_t buffered = static_cast<std::size_t>(bitCount_ >> 3) % kBlockSize;
    // Between 1 and 64 bytes of padding bring the buffer to 56, and the 8 length bytes then
    // complete the block. With 3 bytes buffered, 53 are added; with 60 buffered, another 60 are,
    // running into a second block.
    Update(padding, buffered < 56 ? 56 - buffered : 120 - buffered);
    Update(length, sizeof length);

    // The lowest byte of each word goes first: byte 6 comes from bits 16 to 23 of state_[1].
    for (int i = 0; i < 16; ++i)
        digest_[i] = static_cast<unsigned char>(state_[i / 4] >> (8 * (i % 4)));
    // Set last, since Update ignores input once this is true and the padding had to go through it.
    finalised_ = true;
}

// Before Final has run this gives 32 zeros, as digest_ starts zeroed.
std::string Md5::HexDigest() const
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * sizeof digest_);
    for (unsigned char byte : digest_) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

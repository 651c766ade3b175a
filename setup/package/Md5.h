#pragma once
// The MD5 message digest of RFC 1321: the digests that verify downloaded files
// and, with its trailer left out, the package itself.

#include <cstddef>
#include <cstdint>
#include <string>

class Md5 {
public:
    Md5() noexcept;

    // Input given after Final is ignored.
    void Update(const void* data, std::size_t size) noexcept;
    void Final() noexcept;
    // The 32 lower-case hexadecimal digits of the digest that Final produced.
    std::string HexDigest() const;

private:
    void ProcessBlocks(const unsigned char* data, std::size_t blockCount) noexcept;

    std::uint32_t state_[4];
    std::uint64_t bitCount_ = 0;
    unsigned char buffer_[64] = {};
    unsigned char digest_[16] = {};
    bool finalised_ = false;
};

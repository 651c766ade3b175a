#pragma once
// The backward search for the package trailer: blocks read from the end of the
// file towards its start, overlapping so that no magic is cut. The magic
// nearest the end decides.

#include <cstddef>
#include <cstdint>
#include <optional>

// Large, so that a package whose trailer ends the file takes one read and a
// file without one is read through in few.
inline constexpr std::size_t kTrailerSearchBlock = 64 * 1024;

struct TrailerSearchBlock {
    std::int64_t start;
    std::size_t length;
};

// The block of the index (0 ends at the end of the file); each one ends the
// magic's length but one byte after the start of the one before, and the last
// starts at the file's start. Nothing once the file has been covered.
std::optional<TrailerSearchBlock> TrailerBlock(std::int64_t fileSize, std::uint32_t index) noexcept;

// The position of the last magic that lies whole in the bytes, or nothing.
std::optional<std::size_t> FindLastMagic(const unsigned char* bytes, std::size_t length) noexcept;

#pragma once
// The backward search for the package trailer: windows of 1,024 bytes read from
// the end of the file towards its start, overlapping so that no magic is cut.

#include <cstddef>
#include <cstdint>
#include <optional>

inline constexpr std::size_t kTrailerSearchWindow = 1024;

// Where the window of the index (0 for the last kilobyte) starts; negative
// once it would start before the file.
std::int64_t TrailerWindowStart(std::int64_t fileSize, std::uint32_t index) noexcept;

// The position of the last magic in the window, or nothing.
std::optional<std::size_t> FindLastMagic(const unsigned char (&window)[kTrailerSearchWindow]) noexcept;

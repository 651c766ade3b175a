#pragma once
// The byte count behind the progress dialog's bar: a total, the bytes of the
// items already finished and the size of the current one. Totals above the
// range of the bar's 32-bit position are counted in units of 1024 bytes.

#include <cstdint>
#include <optional>

struct ByteProgress {
    // Gives the range of the bar; the unit, once 1024 bytes, stays so.
    int SetTotal(std::uint64_t bytes) noexcept;
    // The current item is finished; the next one has this many bytes.
    void NextItem(std::uint64_t bytes) noexcept;
    // The bar position when the current item has this many bytes done; nothing
    // once the total is reached.
    std::optional<int> Position(std::uint64_t itemBytes) const noexcept;

    int range = 0;
    std::uint64_t done = 0;
    std::uint64_t itemSize = 0;
    int unitBytes = 1;
};

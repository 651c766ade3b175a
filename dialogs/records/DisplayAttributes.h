#pragma once
// The attribute bits of the static, link, progress and button controls.

namespace ControlAttribute {
constexpr int Transparent = 0x10000;
constexpr int NoPrefix = 0x20000;
constexpr int NoWrap = 0x40000;
constexpr int FormatSize = 0x80000;
constexpr int ProgressBlocks = 0x10000;
constexpr int Bitmap = 0x40000;
constexpr int Icon = 0x80000;
constexpr int FixedSize = 0x100000;
constexpr int IconSize16 = 0x200000;
constexpr int IconSize32 = 0x400000;
constexpr int ElevationShield = 0x800000;
constexpr int HasBorder = 0x1000000;
}  // namespace ControlAttribute

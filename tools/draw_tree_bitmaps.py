#!/usr/bin/env python3
"""Draws the feature trees' picture strips into resources/ with ImageMagick.

Each tree has a 32-bit strip, whose black pixels are transparent, and a 4-bit
strip for older systems, whose magenta pixels are transparent."""

import pathlib
import struct
import subprocess
import sys

DISK = "fill #b8b8b8 stroke #404040 rectangle {a},6 {n},11 fill #20c020 stroke none rectangle {k},9 {l},9"
PICTURES = {
    "disk": DISK,
    "grey": "fill #e4e4e4 stroke #a0a0a0 rectangle {a},6 {n},11 fill #a0a0a0 stroke none rectangle {k},9 {l},9",
    "cross": "stroke #e01010 stroke-width 2 line {c},3 {l},12 line {l},3 {c},12 stroke-width 1",
    "first": DISK + " fill #fff4a0 stroke #404040 rectangle {d},0 {i},5 stroke #202080 line {g},1 {g},4",
    "net": "fill #c0d8f0 stroke #404040 rectangle {c},1 {l},8 fill #808080 rectangle {f},9 {i},10"
           " stroke #404040 line {x},14 {o},14 line {g},11 {g},14",
    "down": DISK + " stroke #e01010 line {g},0 {g},3 line {h},0 {h},3"
            " fill #e01010 stroke none polygon {e},3 {j},3 {h},6 {g},6",
}
ARROW = " fill #303030 stroke none polygon {s},7 {u},7 {t},9"


def commands(kinds, width, arrows):
    draw = ""
    for slot, kind in enumerate(kinds):
        x = slot * width
        # {x} is the picture's left edge, {a} one to the right of it, and so on.
        offsets = {name: x + i for i, name in enumerate("xabcdefghijklmno")}
        offsets.update(s=x + 19, t=x + 22, u=x + 25)
        draw += " " + PICTURES[kind].format(**offsets)
        if arrows:
            draw += ARROW.format(**offsets)
    return draw


def draw(kinds, width, arrows, background, *output):
    size = f"{width * len(kinds)}x16"
    return subprocess.run(["convert", "-size", size, f"xc:{background}", "+antialias",
                           "-draw", commands(kinds, width, arrows), *output],
                          check=True, stdout=subprocess.PIPE).stdout


def write_32bit(path, kinds, width, arrows):
    write_32bit_pixels(path, draw(kinds, width, arrows, "black", "-depth", "8", "rgb:-"), width * len(kinds), 16)


def write_32bit_pixels(path, pixels, columns, rows):
    """Writes RGB pixels as a 32-bit bitmap whose black pixels are transparent."""
    body = bytearray()
    for row in reversed(range(rows)):
        for column in range(columns):
            r, g, b = pixels[(row * columns + column) * 3:(row * columns + column) * 3 + 3]
            body += bytes((b, g, r, 0 if (r, g, b) == (0, 0, 0) else 255))
    header = struct.pack("<IiiHHIIiiII", 40, columns, rows, 1, 32, 0, len(body), 2835, 2835, 0, 0)
    path.write_bytes(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(body), 0, 0, 54) + header + body)


def write_4bit(path, kinds, width, arrows):
    draw(kinds, width, arrows, "magenta", "-type", "Palette", "-colors", "16", "-depth", "4", f"BMP3:{path}")


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "resources")
    # In pairs: the item not selected, then selected.
    selection = ["disk", "disk", "grey", "grey", "cross", "cross", "first", "first", "net", "net"]
    write_32bit(out / "SelectionTree.bmp", selection, 29, True)
    write_4bit(out / "SelectionTreeClassic.bmp", selection, 32, True)
    quick = ["down", "cross"]
    write_32bit(out / "QuickSelectionTree.bmp", quick, 16, False)
    write_4bit(out / "QuickSelectionTreeClassic.bmp", quick, 16, False)


if __name__ == "__main__":
    main()

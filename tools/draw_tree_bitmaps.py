#!/usr/bin/env python3
"""Draws the feature trees' picture strips into resources/ with ImageMagick.

Each tree has a 32-bit strip, whose black pixels are transparent, and a 4-bit
strip for older systems, whose magenta pixels are transparent."""

import pathlib
import struct
import subprocess
import sys

# A hard drive seen from the front, lower in the picture when something
# stands above it.
def drive(top, body, edge, led):
    bottom = top + 7
    return (f"fill {body} stroke {edge} roundrectangle {{a}},{top} {{n}},{bottom} 1,1"
            f" stroke #ffffff line {{b}},{top + 1} {{m}},{top + 1}"
            f" fill #606060 stroke none rectangle {{c}},{top + 4} {{i}},{top + 5}"
            f" fill {led} rectangle {{k}},{top + 4} {{l}},{top + 5}")


LOCAL = drive(5, "#c8c8c8", "#303030", "#20c020")
PICTURES = {
    "disk": LOCAL,
    # Some features below are not installed: the drive greyed.
    "grey": drive(5, "#ececec", "#a0a0a0", "#b0b0b0"),
    "cross": "stroke #d01010 stroke-width 3 line {c},3 {l},12 line {l},3 {c},12 stroke-width 1",
    # Installed when first used: the drive with a download arrow over it.
    "first": drive(8, "#c8c8c8", "#303030", "#20c020")
             + " fill #2060d0 stroke none rectangle {f},0 {i},3 polygon {c},3 {l},3 {h},7 {g},7",
    # Run from the network: the drive on a cable.
    "net": drive(1, "#c8d8f0", "#303050", "#20c020")
           + " stroke #303030 line {g},9 {g},12 line {h},9 {h},12 line {b},13 {m},13"
             " fill #303030 rectangle {f},12 {i},14",
}
PICTURES["down"] = PICTURES["first"]
ARROW = " fill #202020 stroke none polygon {s},6 {u},6 {t},9"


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

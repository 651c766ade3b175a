#!/usr/bin/env python3
"""Draws the sort marks of list headers into resources/ with ImageMagick.

Two 16-pixel marks side by side, ascending then descending: a 32-bit strip
with an alpha channel, and a strip for older systems whose magenta pixels are
transparent."""

import pathlib
import subprocess
import sys

from draw_tree_bitmaps import write_32bit_pixels

MARKS = "fill #505050 stroke none polygon 4,10 11,10 7.5,5 polygon 20,5 27,5 23.5,10"


def draw(background, *output):
    return subprocess.run(["convert", "-size", "32x16", f"xc:{background}", "+antialias", "-draw", MARKS, *output],
                          check=True, stdout=subprocess.PIPE).stdout


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "resources")
    write_32bit_pixels(out / "SortMarks.bmp", draw("black", "-depth", "8", "rgb:-"), 32, 16)
    draw("magenta", "-type", "Palette", "-colors", "16", "-depth", "4", f"BMP3:{out / 'SortMarksClassic.bmp'}")


main()

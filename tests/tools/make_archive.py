#!/usr/bin/env python3
"""Writes an archive for the tests' extraction library (tests/fixtures/ExtractionLibrary.cpp).

Layout, numbers little-endian:
  b"TXA1", u32 outcome, u32 file count, then per file
  u32 name length in UTF-16 units, the name (UTF-16LE), u64 size, the bytes.
The outcome is what the library's ExtractAllFiles answers: 0, 1 or 2 after every
file is written (2 also announces a total its progress falls short of), 3
(failure) or 5 (cancelled) after the first one. Names are
written as given, so an archive can also hold a name the library must refuse.
"""

import argparse
import struct
import sys

MAGIC = b"TXA1"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("output")
    parser.add_argument("--outcome", type=int, default=0, help="what ExtractAllFiles answers")
    parser.add_argument("--file", nargs=2, action="append", default=[], metavar=("NAME", "SOURCE"),
                        help="a file of the archive, its bytes taken from SOURCE")
    parser.add_argument("--text", nargs=2, action="append", default=[], metavar=("NAME", "TEXT"),
                        help="a file of the archive holding the text")
    args = parser.parse_args()
    files = []
    for name, source in args.file:
        with open(source, "rb") as stream:
            files.append((name, stream.read()))
    files.extend((name, text.encode("ascii")) for name, text in args.text)
    with open(args.output, "wb") as out:
        out.write(MAGIC + struct.pack("<II", args.outcome, len(files)))
        for name, data in files:
            encoded = name.encode("utf-16-le")
            out.write(struct.pack("<I", len(encoded) // 2) + encoded + struct.pack("<Q", len(data)) + data)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Reads one value of a Windows Installer database's Property table, with the
standard library alone: the database is a compound file whose streams hold
the string pool and each table, column by column."""

import struct

FREE = 0xFFFFFFFF
END_OF_CHAIN = 0xFFFFFFFE
STREAM = 2
ROOT = 5
NAME_ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz._"


class MsiError(Exception):
    """Not a database that could be read; the message says why."""


class CompoundFile:
    def __init__(self, data):
        if data[:8] != b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1":
            raise MsiError("not a Windows Installer database (no compound-file header)")
        self.data = data
        self.sector_size = 1 << struct.unpack_from("<H", data, 30)[0]
        self.mini_size = 1 << struct.unpack_from("<H", data, 32)[0]
        fat_count, directory_start = struct.unpack_from("<II", data, 44)
        self.cutoff, mini_fat_start, _, difat_start, difat_count = struct.unpack_from("<IIIII", data, 56)
        fat_sectors = [s for s in struct.unpack_from("<109I", data, 76) if s != FREE]
        sector = difat_start
        for _ in range(difat_count):
            if sector in (FREE, END_OF_CHAIN):
                break
            entries = struct.unpack_from("<%dI" % (self.sector_size // 4), self.sector(sector))
            fat_sectors += [s for s in entries[:-1] if s != FREE]
            sector = entries[-1]
        self.fat = []
        for s in fat_sectors[:fat_count]:
            self.fat += struct.unpack_from("<%dI" % (self.sector_size // 4), self.sector(s))
        self.entries = self._directory(self.chain(directory_start))
        root = self.entries[0]
        self.mini_stream = self.chain(root["start"])[:root["size"]]
        mini_fat = self.chain(mini_fat_start) if mini_fat_start != END_OF_CHAIN else b""
        self.mini_fat = list(struct.unpack_from("<%dI" % (len(mini_fat) // 4), mini_fat))

    def sector(self, number):
        start = (number + 1) * self.sector_size
        if start + self.sector_size > len(self.data):
            raise MsiError("compound file cut short")
        return self.data[start:start + self.sector_size]

    def chain(self, start, table=None, read=None):
        table = self.fat if table is None else table
        read = read or self.sector
        parts, sector, seen = [], start, set()
        while sector not in (END_OF_CHAIN, FREE):
            if sector in seen or sector >= len(table):
                raise MsiError("broken sector chain")
            seen.add(sector)
            parts.append(read(sector))
            sector = table[sector]
        return b"".join(parts)

    def _directory(self, data):
        entries = []
        for at in range(0, len(data) - 127, 128):
            name_length, kind = struct.unpack_from("<HB", data, at + 64)
            left, right, child = struct.unpack_from("<III", data, at + 68)
            start, size = struct.unpack_from("<II", data, at + 116)
            entries.append({"name": data[at:at + max(name_length - 2, 0)].decode("utf-16-le", "replace"),
                            "kind": kind, "left": left, "right": right, "child": child,
                            "start": start, "size": size})
        if not entries or entries[0]["kind"] != ROOT:
            raise MsiError("compound file without a root entry")
        return entries

    def root_streams(self):
        """The streams directly below the root, by name."""
        streams, pending, seen = {}, [self.entries[0]["child"]], set()
        while pending:
            index = pending.pop()
            if index >= len(self.entries) or index in seen:
                continue
            seen.add(index)
            entry = self.entries[index]
            pending += [entry["left"], entry["right"]]
            if entry["kind"] == STREAM:
                streams[entry["name"]] = entry
        return streams

    def read(self, entry):
        if entry["size"] < self.cutoff:
            mini = self.mini_size
            data = self.chain(entry["start"], self.mini_fat,
                              lambda s: self.mini_stream[s * mini:(s + 1) * mini])
        else:
            data = self.chain(entry["start"])
        return data[:entry["size"]]


def stream_name(name):
    """A table's name as the database stores its stream: two characters in one."""
    out = ["\u4840"]
    index = [NAME_ALPHABET.index(c) for c in name]
    while index:
        first = index.pop(0)
        if index:
            out.append(chr(0x3800 + first + (index.pop(0) << 6)))
        else:
            out.append(chr(0x4800 + first))
    return "".join(out)


def strings(pool, data):
    """The string pool's texts by id (1 and up), and the width of a reference."""
    codepage, = struct.unpack_from("<I", pool, 0)
    width = 3 if codepage & 0x80000000 else 2
    codepage &= 0x7FFFFFFF
    encoding = "utf-8" if codepage == 65001 else "cp%d" % codepage if codepage else "cp1252"
    words = struct.unpack_from("<%dH" % (len(pool) // 2), pool)
    texts, position, i, ident = {}, 0, 2, 1
    while i + 1 < len(words):
        length, refs = words[i], words[i + 1]
        if length == 0 and refs != 0 and i + 3 < len(words):
            # A text of 64 KiB or more: the next entry holds its length.
            length = (words[i + 3] << 16) | words[i + 2]
            i += 2
        i += 2
        try:
            texts[ident] = data[position:position + length].decode(encoding, "replace")
        except LookupError:
            texts[ident] = data[position:position + length].decode("cp1252", "replace")
        position += length
        ident += 1
    return texts, width


def read_property(path, name):
    """The value of the property, or None when the table has no such row."""
    try:
        with open(path, "rb") as stream:
            database = CompoundFile(stream.read())
    except (struct.error, ValueError) as error:
        raise MsiError("not a Windows Installer database (%s)" % error) from None
    streams = database.root_streams()
    needed = {key: stream_name(key) for key in ("_StringPool", "_StringData", "Property")}
    if needed["_StringPool"] not in streams or needed["_StringData"] not in streams:
        raise MsiError("not a Windows Installer database (no string pool)")
    if needed["Property"] not in streams:
        return None
    texts, width = strings(database.read(streams[needed["_StringPool"]]), database.read(streams[needed["_StringData"]]))
    table = database.read(streams[needed["Property"]])
    rows = len(table) // (2 * width)

    def reference(column, row):
        at = (column * rows + row) * width
        return int.from_bytes(table[at:at + width], "little")

    for row in range(rows):
        if texts.get(reference(0, row)) == name:
            return texts.get(reference(1, row), "")
    return None

"""The resources of a 32-bit Windows executable: read as a tree, changed, and
written back as a new resource section.

The section keeps its place; sections after it move by the size difference,
which only sections that nothing in the image refers to may do (the base
relocations and debugging sections the linker puts last).
"""

import struct

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16

DIRECTORY_RESOURCE = 2
DIRECTORY_SECURITY = 4
DISCARDABLE = 0x02000000
SECTION_HEADER_SIZE = 40


class ResourceError(Exception):
    """The executable cannot take the change; the message says why."""


def align(value, unit):
    return (value + unit - 1) // unit * unit


class Image:
    """The headers of a PE image and where its resources lie."""

    def __init__(self, data):
        self.data = bytearray(data)
        if data[:2] != b"MZ" or len(data) < 0x40:
            raise ResourceError("no Windows executable (no MZ header)")
        self.pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[self.pe:self.pe + 4] != b"PE\0\0":
            raise ResourceError("no PE header")
        self.sections_count, = struct.unpack_from("<H", data, self.pe + 6)
        optional_size, = struct.unpack_from("<H", data, self.pe + 20)
        self.optional = self.pe + 24
        if struct.unpack_from("<H", data, self.optional)[0] != 0x10B:
            raise ResourceError("not a 32-bit executable")
        self.section_alignment, self.file_alignment = struct.unpack_from("<II", data, self.optional + 32)
        self.directories = self.optional + 96
        self.directory_count = min(struct.unpack_from("<I", data, self.optional + 92)[0], 16)
        self.section_table = self.optional + optional_size
        self.sections = [self._section(i) for i in range(self.sections_count)]

    def _section(self, index):
        at = self.section_table + index * SECTION_HEADER_SIZE
        virtual_size, rva, raw_size, raw = struct.unpack_from("<4I", self.data, at + 8)
        characteristics, = struct.unpack_from("<I", self.data, at + 36)
        return {"at": at, "virtual_size": virtual_size, "rva": rva, "raw_size": raw_size, "raw": raw,
                "characteristics": characteristics}

    def directory(self, index):
        return struct.unpack_from("<II", self.data, self.directories + 8 * index)

    def resource_section(self):
        rva, size = self.directory(DIRECTORY_RESOURCE)
        for section in self.sections:
            if rva and section["rva"] == rva:
                return section
        return None


# ---- the resource tree: {type: {name: {language: (data, codepage)}}} ----

def _read_directory(data, base, at, depth):
    named, ids = struct.unpack_from("<HH", data, base + at + 12)
    entries = {}
    for i in range(named + ids):
        key, target = struct.unpack_from("<II", data, base + at + 16 + 8 * i)
        if key & 0x80000000:
            length, = struct.unpack_from("<H", data, base + (key & 0x7FFFFFFF))
            start = base + (key & 0x7FFFFFFF) + 2
            key = data[start:start + 2 * length].decode("utf-16-le")
        if target & 0x80000000:
            entries[key] = _read_directory(data, base, target & 0x7FFFFFFF, depth + 1)
        else:
            entries[key] = target
    return entries


def read_resources(image):
    """The tree of the image's resources; leaves are (bytes, codepage)."""
    section = image.resource_section()
    if section is None:
        return None
    data = bytes(image.data)
    tree = _read_directory(data, section["raw"], 0, 0)

    def leaf(at):
        rva, size, codepage = struct.unpack_from("<III", data, section["raw"] + at)
        start = section["raw"] + rva - section["rva"]
        return (data[start:start + size], codepage)

    return {t: {n: {lang: leaf(at) for lang, at in langs.items()} for n, langs in names.items()}
            for t, names in tree.items()}


def _ordered(entries):
    """Named entries first, by name, then numbered ones by number, as loaders search them."""
    names = sorted((k for k in entries if isinstance(k, str)), key=lambda k: k.upper())
    return names + sorted(k for k in entries if not isinstance(k, str))


def build_section(tree, rva):
    """The bytes of a resource section for the tree, to lie at the RVA."""
    tables, strings, leaves = [], {}, []

    def plan(entries, depth):
        index = len(tables)
        tables.append(None)
        children = []
        for key in _ordered(entries):
            if isinstance(key, str):
                strings.setdefault(key, None)
            if depth < 2:
                children.append((key, plan(entries[key], depth + 1), True))
            else:
                leaves.append(entries[key])
                children.append((key, len(leaves) - 1, False))
        tables[index] = children
        return index

    plan(tree, 0)
    table_offsets, at = [], 0
    for children in tables:
        table_offsets.append(at)
        at += 16 + 8 * len(children)
    string_offsets = {}
    for key in strings:
        string_offsets[key] = at
        at += 2 + len(key.encode("utf-16-le"))
    at = align(at, 4)
    leaf_offsets = []
    for _ in leaves:
        leaf_offsets.append(at)
        at += 16
    data_offsets = []
    for data, _ in leaves:
        at = align(at, 8)
        data_offsets.append(at)
        at += len(data)

    out = bytearray(at)
    for children, offset in zip(tables, table_offsets):
        named = sum(1 for key, _, _ in children if isinstance(key, str))
        struct.pack_into("<IIHHHH", out, offset, 0, 0, 0, 0, named, len(children) - named)
        for i, (key, target, is_table) in enumerate(children):
            name = (0x80000000 | string_offsets[key]) if isinstance(key, str) else key
            pointer = (0x80000000 | table_offsets[target]) if is_table else leaf_offsets[target]
            struct.pack_into("<II", out, offset + 16 + 8 * i, name, pointer)
    for key, offset in string_offsets.items():
        encoded = key.encode("utf-16-le")
        struct.pack_into("<H", out, offset, len(encoded) // 2)
        out[offset + 2:offset + 2 + len(encoded)] = encoded
    for (data, codepage), leaf_at, data_at in zip(leaves, leaf_offsets, data_offsets):
        struct.pack_into("<IIII", out, leaf_at, rva + data_at, len(data), codepage, 0)
        out[data_at:data_at + len(data)] = data
    return bytes(out)


def replace_resources(image_bytes, tree):
    """The image with its resource section rebuilt from the tree."""
    image = Image(image_bytes)
    section = image.resource_section()
    if section is None:
        raise ResourceError("the executable has no resource section")
    if image.directory(DIRECTORY_SECURITY)[0]:
        raise ResourceError("the executable is signed; sign the package after it is made")
    later = [s for s in image.sections if s["raw"] > section["raw"] or s["rva"] > section["rva"]]
    if any(not s["characteristics"] & DISCARDABLE for s in later):
        raise ResourceError("a section that the image refers to follows the resources")
    new = build_section(tree, section["rva"])
    raw_size = align(len(new), image.file_alignment)
    raw_delta = raw_size - section["raw_size"]
    rva_delta = (align(len(new), image.section_alignment)
                 - align(section["virtual_size"], image.section_alignment))
    data = image.data
    struct.pack_into("<II", data, section["at"] + 8, len(new), section["rva"])
    struct.pack_into("<I", data, section["at"] + 16, raw_size)
    for s in later:
        struct.pack_into("<I", data, s["at"] + 12, s["rva"] + rva_delta)
        if s["raw"]:
            struct.pack_into("<I", data, s["at"] + 20, s["raw"] + raw_delta)
    for index in range(image.directory_count):
        rva, size = image.directory(index)
        if index != DIRECTORY_RESOURCE and any(s["rva"] <= rva < s["rva"] + max(s["virtual_size"], 1) for s in later):
            struct.pack_into("<I", data, image.directories + 8 * index, rva + rva_delta)
    struct.pack_into("<I", data, image.directories + 8 * DIRECTORY_RESOURCE + 4, len(new))
    size_of_image, = struct.unpack_from("<I", data, image.optional + 56)
    struct.pack_into("<I", data, image.optional + 56, size_of_image + rva_delta)
    initialized, = struct.unpack_from("<I", data, image.optional + 8)
    struct.pack_into("<I", data, image.optional + 8, max(0, initialized + raw_delta))
    symbols, = struct.unpack_from("<I", data, image.pe + 12)
    if symbols >= section["raw"] + section["raw_size"]:
        struct.pack_into("<I", data, image.pe + 12, symbols + raw_delta)
    end = section["raw"] + section["raw_size"]
    result = data[:section["raw"]] + new + bytes(raw_size - len(new)) + data[end:]
    if struct.unpack_from("<I", result, image.optional + 64)[0]:
        struct.pack_into("<I", result, image.optional + 64, checksum(result, image.optional + 64))
    return bytes(result)


def checksum(data, field):
    """The image checksum, with the field itself counted as zero."""
    total = 0
    padded = bytes(data[:field]) + b"\0\0\0\0" + bytes(data[field + 4:])
    if len(padded) % 2:
        padded += b"\0"
    for (word,) in struct.iter_unpack("<H", padded):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return ((total & 0xFFFF) + (total >> 16)) + len(data)


# ---- version resources ----

def _read_node(data, at):
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = data.index(b"\0\0", at + 6)
    while (end - at - 6) % 2:
        end = data.index(b"\0\0", end + 1)
    key = data[at + 6:end].decode("utf-16-le")
    position = align(end + 2, 4)
    value_bytes = value_length * 2 if kind == 1 else value_length
    value = data[position:position + value_bytes]
    position = align(position + value_bytes, 4)
    children = []
    while position < at + length:
        child, size = _read_node(data, position)
        children.append(child)
        position = align(position + size, 4)
    return [key, kind, value, children], length


def _write_node(node):
    key, kind, value, children = node
    head = key.encode("utf-16-le") + b"\0\0"
    body = bytearray(struct.pack("<HHH", 0, len(value) // 2 if kind == 1 else len(value), kind) + head)
    body += bytes(align(len(body), 4) - len(body)) + value
    for child in children:
        body += bytes(align(len(body), 4) - len(body)) + _write_node(child)
    struct.pack_into("<H", body, 0, len(body))
    return bytes(body)


def parse_version(text):
    parts = text.split(".")
    if not 1 <= len(parts) <= 4 or not all(p.isdigit() and int(p) < 65536 for p in parts):
        raise ResourceError("version %r is not one to four numbers from 0 to 65535 joined by '.'" % text)
    numbers = [int(p) for p in parts] + [0] * (4 - len(parts))
    return numbers


def set_version_strings(data, strings, version=None):
    """A version resource with the strings set in every string table, and the
    fixed file and product versions when a version is given."""
    root, _ = _read_node(data, 0)
    if version is not None:
        numbers = parse_version(version)
        fixed = bytearray(root[2])
        high, low = (numbers[0] << 16) | numbers[1], (numbers[2] << 16) | numbers[3]
        struct.pack_into("<IIII", fixed, 8, high, low, high, low)
        root[2] = bytes(fixed)
    for block in root[3]:
        if block[0] != "StringFileInfo":
            continue
        for table in block[3]:
            for name, text in strings.items():
                value = text.encode("utf-16-le") + b"\0\0"
                existing = [child for child in table[3] if child[0] == name]
                if existing:
                    existing[0][1:3] = [1, value]
                else:
                    table[3].append([name, 1, value, []])
    return _write_node(root)


def read_version_string(data, name):
    """The value of the string in the first string table, or None."""
    root, _ = _read_node(data, 0)
    for block in root[3]:
        if block[0] == "StringFileInfo":
            for table in block[3][:1]:
                for child in table[3]:
                    if child[0] == name:
                        return child[2].decode("utf-16-le").rstrip("\0")
    return None


# ---- icons ----

def icon_resources(ico):
    """The images of an .ico file and the group entry that names them, by index."""
    if len(ico) < 6 or struct.unpack_from("<HHH", ico, 0)[:2] != (0, 1):
        raise ResourceError("no icon file (.ico)")
    count = struct.unpack_from("<H", ico, 4)[0]
    images = []
    for i in range(count):
        entry = ico[6 + 16 * i:6 + 16 * i + 16]
        if len(entry) < 16:
            raise ResourceError("icon file cut short")
        size, offset = struct.unpack_from("<II", entry, 8)
        if offset + size > len(ico):
            raise ResourceError("icon file cut short")
        images.append((entry[:12], ico[offset:offset + size]))
    if not images:
        raise ResourceError("icon file holds no image")
    return images


def replace_icon(tree, group_id, ico):
    """The group's images replaced by those of the icon file, in every language of the group."""
    icons = tree.setdefault(RT_ICON, {})
    groups = tree.get(RT_GROUP_ICON, {})
    if group_id not in groups:
        raise ResourceError("the executable has no icon %d" % group_id)
    for language, (old, codepage) in groups[group_id].items():
        for i in range(struct.unpack_from("<H", old, 4)[0]):
            icons.pop(struct.unpack_from("<H", old, 6 + 14 * i + 12)[0], None)
    images = icon_resources(ico)
    group = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    next_id = max([k for k in icons if not isinstance(k, str)] + [0]) + 1
    language = next(iter(groups[group_id]))
    for header, image in images:
        icons[next_id] = {language: (image, 0)}
        group += header + struct.pack("<H", next_id)
        next_id += 1
    groups[group_id] = {lang: (bytes(group), codepage) for lang, (_, codepage) in groups[group_id].items()}

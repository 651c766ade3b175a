#!/usr/bin/env python3
"""Makes a setup executable: appends a package to a copy of setup.exe.

Layout of what is appended, all numbers little-endian u32:
  entry data, in file-table order
  file table:     per entry group, type, flags, size, offset, name length,
                  then the name (UTF-16LE, no terminator)
  external table: per entry key, name length, then the name
  trailer (76 bytes): external count, external-table offset, file count,
                  format version 100, trailer position, file-table offset,
                  data start, 32-character MD5 digest, flags, magic
  an optional trailing blob (as a signature would be)
Every position is written as (file position - base delta), so that a reader
finding the trailer at a position other than the one written must add the
difference back.
"""

import argparse
import hashlib
import json
import os
import shutil
import struct
import sys
import unicodedata

import msi_database
import pe_resources

TRAILER_SIZE = 76
FORMAT_VERSION = 100
MAGIC = b"QUOLMERSFX\0\0"
DIGEST_LENGTH = 32
U32_MAX = 0xFFFFFFFF
RECORD_HEADER_SIZE = 24
EXTERNAL_HEADER_SIZE = 8
COMPONENT_LIMIT = 255  # the longest file or folder name the file systems take
RESERVED_CHARACTERS = '*?"<>|'
COPY_CHUNK = 1 << 20

INI_GROUP = 0
INI_TYPE = 3
INI_KEY = 3

FLAGS = {
    "beside": 0x01,
    "ini": 0x02,
    "check-digest": 0x04,
    "compressed-main": 0x08,
    "extract": 0x10,
    "languages": 0x20,
    "compressed-beside": 0x40,
    "patch": 0x80,
}
FLAG_BESIDE = FLAGS["beside"]
FLAG_INI = FLAGS["ini"]
FLAG_CHECK_DIGEST = FLAGS["check-digest"]

MSI_TYPE = 0
MSI_KEY = 0
SETUP_ICON = 128
RTF_TYPE = "RTF_FILE"
RTF_TEXTS = {"welcome": 210, "license": 219}
VERSION_STRINGS = {"product_name": "ProductName", "company": "CompanyName", "description": "FileDescription"}

# Values that do not fit the file and, multiplied by their record size in
# 32-bit arithmetic, wrap around to a few bytes.
HOSTILE_FILE_COUNT = 0x0AAAAAAB       # x 24 = 0x1_0000_0008
HOSTILE_EXTERNAL_COUNT = 0x20000001   # x 8  = 0x1_0000_0008
HOSTILE_NAME_LENGTH = 0x80000000      # x 2  = 0x1_0000_0000
BROKEN_VERSION = FORMAT_VERSION + 1

HOSTILE_NAMES = {
    "dotdot": lambda name: "..\\" + name,
    "absolute": lambda name: "\\" + name,
    "drive": lambda name: "C:\\" + name,
    "unc": lambda name: "\\\\127.0.0.1\\share\\" + name,
    "colon": lambda name: name + ":stream",
    "slash": lambda name: "../" + name,
    "control": lambda name: "\x01" + name,
    "empty": lambda name: "",
    # Names the system would not keep as given.
    "trailing-dot": lambda name: name + ".",
    "trailing-dots": lambda name: name + "...",
    "trailing-blank": lambda name: "sub \\" + name,
    "conin": lambda name: "CONIN$",
    "conout": lambda name: "sub\\CONOUT$.txt",
    "clock": lambda name: "CLOCK$",
    "superscript-port": lambda name: "COM\u00b9",
    "superscript-printer": lambda name: "LPT\u00b3.log",
}

TRAILER_BREAKS = {
    "version": "format version %d" % BROKEN_VERSION,
    "file-count": "file-table count 0x%X, more records than the file holds" % HOSTILE_FILE_COUNT,
    "external-count": "external-table count 0x%X, more records than the file holds"
                      % HOSTILE_EXTERNAL_COUNT,
    "file-table-offset": "file-table offset one byte past the end of the file",
    "external-table-offset": "external-table offset one byte past the end of the file",
    "digest": "digest with its last character changed",
}
FILE_BREAKS = {
    "size": "size reaching one byte past the end of the file",
    "offset": "data offset one byte past the end of the file",
    "name-length": "name length 0x%X, past the end of the file" % HOSTILE_NAME_LENGTH,
}
EXTERNAL_BREAKS = {
    "external-name-length": "name length 0x%X, past the end of the file" % HOSTILE_NAME_LENGTH,
}
for _kind, _make in HOSTILE_NAMES.items():
    _example = _make("NAME").replace("\x01", "\\x01")
    _text = "name \"%s\"" % _example if _example else "empty name (length 0)"
    FILE_BREAKS["name-" + _kind] = _text
    EXTERNAL_BREAKS["external-name-" + _kind] = _text

MANIFEST_KEYS = {"flags", "files", "external", "ini", "ini_utf8", "base_delta", "trailing", "break",
                 "product_name", "company", "description", "version", "icon", "welcome", "license"}
FILE_KEYS = {"group", "type", "flags", "name", "source"}
EXTERNAL_KEYS = {"key", "name", "source"}

USAGE = """%(prog)s SETUP_EXE OUTPUT_EXE [--manifest FILE]
       [--file GROUP TYPE FLAGS NAME SOURCE]... [--external KEY NAME [SOURCE]]...
       [--ini FILE | --ini-utf8 FILE] [--flags LIST] [--product-name TEXT]
       [--company TEXT] [--description TEXT] [--version A.B.C.D] [--icon FILE]
       [--welcome [LANGUAGE] FILE]... [--license [LANGUAGE] FILE]... [--base-delta N]
       [--trailing FILE] [--break KIND[@INDEX]]... [--depfile FILE]"""

DESCRIPTION = "Appends a package to a copy of SETUP_EXE and writes it as OUTPUT_EXE."

EPILOG = """\
entries:
  A file-table entry is stored inside the executable and extracted by name
  (a path relative to the extraction folder, folders separated by "\\").
  An external entry names a file beside the executable; with a SOURCE (or a
  manifest "source") that file is copied beside OUTPUT_EXE under its name.
  Names must not be empty and hold no ".." component, no leading "\\", no
  ":" or "/", no control character, none of * ? " < > |, no empty component,
  no component of dots and blanks only or naming a device (CON, NUL, COM1
  ...), no component longer than 255 characters: the setup program refuses
  a package with such a name as corrupted.

  groups: 0 INI, 1 main package (MSI and cabinets), 2 extraction library,
          3 compressed main files, 100 and above one per prerequisite
  types:  0 MSI database, 1 cabinet, 3 INI, 4 prerequisite setup file,
          6 7 9 10 compressed archives, 8 extraction library,
          11 file for the search engine, 12 language library "<id>.dll"
  entry flags: 1 = the file stays after the installation
  external keys: 0 MSI database, 3 INI, 7 main compressed archive,
          6 further compressed archive

INI:
  --ini-utf8 re-encodes a UTF-8 text as UTF-16LE with a byte-order mark and
  ends its lines in CR LF, as the reader needs them; --ini stores the file's
  bytes as they are (they must be UTF-16LE with CR LF line ends). The INI
  becomes the first file-table entry (group 0, type 3) named after the file,
  or, with the flag "beside", external key 3 beside OUTPUT_EXE. An INI needs
  the flag "ini", and the flag "ini" needs an INI.

the executable's own texts (its resources; the rest of the package is not
touched by them):
  --product-name is the name every window title and message shows ("<name>
  Setup"); without it, the ProductName property of the package's MSI (a
  file-table entry of type 0, or external key 0 with a SOURCE) when there
  is one. --company, --description and --version (up to four numbers) set
  the version resource's CompanyName, FileDescription and file and product
  versions; --icon replaces the program's icon with an .ico file's images.
  --welcome and --license take RTF files: the wizard's welcome text and the
  licence its licence page shows (the setup options' letter "e"). Without
  LANGUAGE the file serves every built-in language; with a language id
  (1033 English, 1031 German, 1036 French, 3082 Spanish, 1040 Italian,
  1046 Portuguese (Brazil), 1049 Russian, 1041 Japanese, 2052 Chinese
  (Simplified), 1042 Korean) only that one, over the file for all.

flags (--flags, names or numbers joined by ","; written exactly as given):
%s

  The digest is the lower-case hexadecimal MD5 of everything before the
  trailer: the whole file without its last 76 bytes when no trailing blob
  follows. "check-digest" with --trailing is refused: no digest can match.

break switches (--break KIND or KIND@INDEX; INDEX counts the records of
the table from 0, default 0, and the INI, when given, is the first one);
the rest of the package stays valid and the digest matches:
%s

manifest (JSON; relative paths are taken from the manifest's folder):
  {"flags": ["ini", "check-digest"],
   "ini_utf8": "setup.ini",
   "files": [{"group": 1, "type": 0, "flags": 1, "name": "app.msi",
              "source": "app.msi"}],
   "external": [{"key": 0, "name": "app.msi", "source": "app.msi"}],
   "product_name": "Example", "company": "Example Ltd", "version": "1.2",
   "icon": "app.ico", "license": {"all": "license.rtf", "1031": "lizenz.rtf"},
   "welcome": "welcome.rtf",
   "base_delta": 0, "trailing": "blob.bin", "break": ["size@0"]}
  "ini" takes the place of "ini_utf8" for bytes as they are; a file entry's
  "flags" defaults to 0 and its "name" to the source's file name; an
  external "source" may be left out. Command-line entries and break
  switches come after the manifest's; other options replace its values.

exit codes: 0 written, 1 bad input (the message says which), 2 bad usage.
"""


class PackageError(Exception):
    """Bad input; the message names the culprit."""


class Entry:
    def __init__(self, group, type_, flags, name, source=None, data=None):
        self.group = group
        self.type = type_
        self.flags = flags
        self.name = name
        self.source = source
        self.data = data


class External:
    def __init__(self, key, name, source=None, data=None):
        self.key = key
        self.name = name
        self.source = source
        self.data = data


class Package:
    def __init__(self):
        self.entries = []
        self.externals = []
        self.flags = 0
        self.ini = None          # (path, "bytes" or "utf8")
        self.base_delta = 0
        self.trailing = None
        self.breaks = []
        self.texts = {}          # product_name, company, description, version
        self.icon = None
        self.rtf = {"welcome": {}, "license": {}}   # language id or None (all) -> path


# ---- reading the input ----

def parse_int(value, what):
    if isinstance(value, str):
        try:
            return int(value, 0)
        except ValueError:
            pass
    elif isinstance(value, int) and not isinstance(value, bool):
        return value
    raise PackageError("%s: %r is not a number" % (what, value))


def parse_u32(value, what):
    number = parse_int(value, what)
    if not 0 <= number <= U32_MAX:
        raise PackageError("%s: %d does not fit 32 bits unsigned (0 to %d)" % (what, number, U32_MAX))
    return number


def parse_flags(value):
    """Flag names and numbers, as a list or joined by ","."""
    parts = value.split(",") if isinstance(value, str) else value if isinstance(value, list) else [value]
    flags = 0
    for part in parts:
        part = part.strip() if isinstance(part, str) else part
        if isinstance(part, str) and part in FLAGS:
            flags |= FLAGS[part]
        elif isinstance(part, int) or (isinstance(part, str) and part[:1].isdigit()):
            flags |= parse_u32(part, "flags")
        else:
            raise PackageError("flags: unknown flag %r (known: %s)" % (part, ", ".join(FLAGS)))
    return flags


def name_problem(name):
    """Why a stored name would be refused by the reader, or None."""
    try:
        name.encode("utf-16-le")
    except UnicodeEncodeError:
        return "cannot be written as UTF-16"
    if name == "":
        return "is empty"
    if any(unicodedata.category(c) == "Cc" for c in name):
        return "holds a control character"
    if "/" in name:
        return "holds '/' (folders are separated by '\\')"
    if ":" in name:
        return "holds ':' (a drive or stream form)"
    if name.startswith("\\"):
        return "is absolute"
    components = name.split("\\")
    if ".." in components:
        return "has a '..' component"
    if "" in components:
        return "has an empty component (a doubled or trailing '\\')"
    if any(c.rstrip(". ") == "" for c in components):
        return "has a component of dots and blanks only (it names a folder itself or its parent)"
    if any(c[-1] in ". " for c in components):
        return "has a component ending in a dot or a blank, which the system drops"
    if any(c in RESERVED_CHARACTERS for c in name):
        return "holds one of %s, which file names cannot hold" % " ".join(RESERVED_CHARACTERS)
    if any(is_device_name(c) for c in components):
        return "has a component that names a device (such as CON or LPT1)"
    if any(len(utf16(c)) // 2 > COMPONENT_LIMIT for c in components):
        return "has a component longer than %d characters" % COMPONENT_LIMIT
    return None


def is_device_name(component):
    """The system opens a device for these stems, whatever the extension."""
    stem = component.rstrip(". ").split(".")[0].rstrip(" ").upper()
    if stem in ("CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"):
        return True
    # The superscript digits name ports too.
    return len(stem) == 4 and stem[:3] in ("COM", "LPT") and stem[3] in "123456789\u00b9\u00b2\u00b3"


def check_name(name, what):
    if not isinstance(name, str):
        raise PackageError("%s: name %r is not a text" % (what, name))
    problem = name_problem(name)
    if problem:
        raise PackageError("%s: name %r %s" % (what, name, problem))


def check_source(path, what):
    if not isinstance(path, str) or path == "":
        raise PackageError("%s: source %r is not a file path" % (what, path))
    if not os.path.isfile(path):
        raise PackageError("%s: source file %s does not exist" % (what, path))
    return path


def parse_break(text):
    if not isinstance(text, str):
        raise PackageError("break: %r is not a text" % (text,))
    kind, _, index = text.partition("@")
    if kind in TRAILER_BREAKS:
        if index:
            raise PackageError("break %s: a trailer field takes no @INDEX" % text)
        return kind, None
    if kind in FILE_BREAKS or kind in EXTERNAL_BREAKS:
        return kind, parse_u32(index, "break " + text) if index else 0
    raise PackageError("break: unknown kind %r (see --help)" % kind)


def file_entry(group, type_, flags, name, source, what):
    entry = Entry(parse_u32(group, what + ": group"), parse_u32(type_, what + ": type"),
                  parse_u32(flags, what + ": flags"), name, check_source(source, what))
    check_name(name, what)
    return entry


def external_entry(key, name, source, what):
    entry = External(parse_u32(key, what + ": key"), name,
                     check_source(source, what) if source is not None else None)
    check_name(name, what)
    return entry


def check_keys(record, allowed, required, what):
    if not isinstance(record, dict):
        raise PackageError("%s: expected an object, found %r" % (what, record))
    unknown = sorted(set(record) - allowed)
    if unknown:
        raise PackageError("%s: unknown key %s (known: %s)" % (what, ", ".join(unknown), ", ".join(sorted(allowed))))
    missing = sorted(set(required) - set(record))
    if missing:
        raise PackageError("%s: missing %s" % (what, ", ".join(missing)))


def read_manifest(path, package):
    try:
        with open(path, "rb") as stream:
            manifest = json.loads(stream.read().decode("utf-8"))
    except OSError as error:
        raise PackageError("manifest %s: %s" % (path, error.strerror)) from None
    except (UnicodeDecodeError, ValueError) as error:
        raise PackageError("manifest %s: not valid JSON: %s" % (path, error)) from None
    check_keys(manifest, MANIFEST_KEYS, (), "manifest %s" % path)
    folder = os.path.dirname(os.path.abspath(path))

    def resolve(source):
        return os.path.join(folder, source) if isinstance(source, str) and source else source

    def as_list(key):
        value = manifest.get(key, [])
        if not isinstance(value, list):
            raise PackageError("manifest %s: %s must be a list" % (path, key))
        return value

    for index, record in enumerate(as_list("files")):
        what = "manifest %s: files[%d]" % (path, index)
        check_keys(record, FILE_KEYS, ("group", "type", "source"), what)
        source = resolve(record["source"])
        name = record.get("name", os.path.basename(source) if isinstance(source, str) else source)
        package.entries.append(file_entry(record["group"], record["type"], record.get("flags", 0),
                                          name, source, what))
    for index, record in enumerate(as_list("external")):
        what = "manifest %s: external[%d]" % (path, index)
        check_keys(record, EXTERNAL_KEYS, ("key", "name"), what)
        package.externals.append(external_entry(record["key"], record["name"],
                                                resolve(record.get("source")), what))
    if "ini" in manifest and "ini_utf8" in manifest:
        raise PackageError("manifest %s: give either ini or ini_utf8, not both" % path)
    for key, encoding in (("ini", "bytes"), ("ini_utf8", "utf8")):
        if key in manifest:
            package.ini = (check_source(resolve(manifest[key]), "manifest %s: %s" % (path, key)), encoding)
    if "flags" in manifest:
        package.flags = parse_flags(manifest["flags"])
    if "base_delta" in manifest:
        package.base_delta = parse_int(manifest["base_delta"], "base_delta")
    if "trailing" in manifest:
        package.trailing = check_source(resolve(manifest["trailing"]), "manifest %s: trailing" % path)
    package.breaks.extend(parse_break(text) for text in as_list("break"))
    for key in VERSION_STRINGS.keys() | {"version"}:
        if key in manifest:
            package.texts[key] = check_text(manifest[key], "manifest %s: %s" % (path, key))
    if "icon" in manifest:
        package.icon = check_source(resolve(manifest["icon"]), "manifest %s: icon" % path)
    for kind in RTF_TEXTS:
        value = manifest.get(kind)
        if value is None:
            continue
        choices = value if isinstance(value, dict) else {"all": value}
        for language, source in choices.items():
            add_rtf(package, kind, None if language == "all" else language,
                    resolve(source), "manifest %s: %s" % (path, kind))


def check_text(value, what):
    if not isinstance(value, str) or value == "" or any(unicodedata.category(c) == "Cc" for c in value):
        raise PackageError("%s: %r is not a one-line text" % (what, value))
    return value


def add_rtf(package, kind, language, source, what):
    if language is not None:
        language = parse_u32(language, what + ": language")
    check_source(source, what)
    with open(source, "rb") as stream:
        if not stream.read(5) == b"{\\rtf":
            raise PackageError("%s: %s is no RTF file (it must begin with {\\rtf)" % (what, source))
    package.rtf[kind][language] = source


def read_ini(path, encoding):
    with open(path, "rb") as stream:
        data = stream.read()
    if encoding == "bytes":
        return data
    try:
        text = data.decode("utf-8-sig")
    except UnicodeDecodeError as error:
        raise PackageError("INI %s: not UTF-8 text (byte %d)" % (path, error.start)) from None
    lines = text.replace("\r\n", "\n").replace("\r", "\n").replace("\n", "\r\n")
    return "\ufeff".encode("utf-16-le") + lines.encode("utf-16-le")


def add_ini(package):
    if package.ini is None:
        return
    path, encoding = package.ini
    name = os.path.basename(path)
    check_name(name, "INI %s" % path)
    data = read_ini(path, encoding)
    if package.flags & FLAG_BESIDE:
        package.externals.insert(0, External(INI_KEY, name, path, data))
    else:
        package.entries.insert(0, Entry(INI_GROUP, INI_TYPE, 0, name, path, data))


# ---- the executable's own texts ----

def package_msi(package):
    """The source of the package's MSI database, if it carries one."""
    for entry in package.entries:
        if entry.type == MSI_TYPE and entry.source:
            return entry.source
    for external in package.externals:
        if external.key == MSI_KEY and external.source:
            return external.source
    return None


def msi_product_name(package):
    path = package_msi(package)
    if path is None:
        return None
    try:
        return msi_database.read_property(path, "ProductName") or None
    except (msi_database.MsiError, OSError) as error:
        print("make_package.py: warning: %s: %s; the executable keeps its own product name (give --product-name)"
              % (path, error), file=sys.stderr)
        return None


def version_strings(package):
    strings = {VERSION_STRINGS[key]: text for key, text in package.texts.items() if key in VERSION_STRINGS}
    if "ProductName" not in strings:
        name = msi_product_name(package)
        if name:
            strings["ProductName"] = name
    if "version" in package.texts:
        strings["FileVersion"] = strings["ProductVersion"] = package.texts["version"]
    return strings


def place_rtf(tree, languages, kind, chosen):
    """Every built-in language's text of the kind: its own file, else the file for all."""
    unknown = sorted(set(chosen) - {None} - set(languages))
    if unknown:
        raise PackageError("--%s: language %d is not built in (built in: %s)"
                           % (kind, unknown[0], ", ".join(str(lang) for lang in sorted(languages))))
    texts = tree.setdefault(RTF_TYPE, {}).setdefault(RTF_TEXTS[kind], {})
    for language in languages:
        source = chosen.get(language, chosen.get(None))
        if source is not None:
            with open(source, "rb") as stream:
                texts[language] = (stream.read(), 0)


def with_own_texts(image, package):
    """The executable with the package's name, version texts, icon and RTF texts."""
    explicit = bool(package.texts or package.icon or any(package.rtf.values()))
    try:
        tree = pe_resources.read_resources(pe_resources.Image(image))
    except (pe_resources.ResourceError, struct.error):
        tree = None
    versions = tree.get(pe_resources.RT_VERSION, {}).get(1) if tree else None
    if not versions:
        if explicit:
            raise PackageError("the setup executable has no version resource to set its texts in")
        return image
    strings = version_strings(package)
    if not (strings or explicit):
        return image
    try:
        for language, (data, codepage) in versions.items():
            versions[language] = (pe_resources.set_version_strings(data, strings, package.texts.get("version")),
                                  codepage)
        if package.icon:
            with open(package.icon, "rb") as stream:
                pe_resources.replace_icon(tree, SETUP_ICON, stream.read())
        for kind, chosen in package.rtf.items():
            place_rtf(tree, list(versions), kind, chosen)
        return pe_resources.replace_resources(image, tree)
    except pe_resources.ResourceError as error:
        raise PackageError("setup executable: %s" % error) from None


# ---- laying out and writing ----

def utf16(name):
    return name.encode("utf-16-le")


def entry_size(entry):
    return len(entry.data) if entry.data is not None else os.path.getsize(entry.source)


class Layout:
    """Where everything lands in the output, before any value break."""

    def __init__(self, package, setup_size):
        self.delta = package.base_delta
        self.setup_size = setup_size
        position = setup_size
        self.records = []
        for entry in package.entries:
            size = entry_size(entry)
            self.records.append({"group": entry.group, "type": entry.type, "flags": entry.flags,
                                 "size": size, "offset": position, "name": entry.name,
                                 "name_length": None})
            position += size
        self.externals = [{"key": e.key, "name": e.name, "name_length": None} for e in package.externals]
        self.trailer = {"external_count": len(self.externals), "file_count": len(self.records),
                        "version": FORMAT_VERSION, "flags": package.flags}
        self.data_end = position

    def place_tables(self, trailing_size):
        self.file_table = self.data_end
        self.external_table = self.file_table + sum(
            RECORD_HEADER_SIZE + len(utf16(r["name"])) for r in self.records)
        self.trailer_position = self.external_table + sum(
            EXTERNAL_HEADER_SIZE + len(utf16(e["name"])) for e in self.externals)
        self.file_size = self.trailer_position + TRAILER_SIZE + trailing_size
        self.file_table_field = self.file_table
        self.external_table_field = self.external_table
        if self.file_size > U32_MAX:
            raise PackageError("the package would be %d bytes long; 32-bit offsets reach 4 GiB" % self.file_size)

    def stored(self, position, what):
        value = position - self.delta
        if not 0 <= value <= U32_MAX:
            raise PackageError("base delta %d: %s at %d would be stored as %d, outside 0 to %d"
                               % (self.delta, what, position, value, U32_MAX))
        return value


def pick(table, index, kind, what):
    if index >= len(table):
        raise PackageError("break %s@%d: the %s has %d record(s)" % (kind, index, what, len(table)))
    return table[index]


def apply_name_breaks(layout, breaks):
    for kind, index in breaks:
        for prefix, table, what in (("name-", layout.records, "file table"),
                                    ("external-name-", layout.externals, "external table")):
            hostile = kind[len(prefix):]
            if kind.startswith(prefix) and hostile in HOSTILE_NAMES:
                record = pick(table, index, kind, what)
                record["name"] = HOSTILE_NAMES[hostile](record["name"])


def apply_value_breaks(layout, breaks):
    """Sets the chosen fields to hostile values; positions here are file positions."""
    past_end = layout.file_size + 1
    for kind, index in breaks:
        if kind == "version":
            layout.trailer["version"] = BROKEN_VERSION
        elif kind == "file-count":
            layout.trailer["file_count"] = HOSTILE_FILE_COUNT
        elif kind == "external-count":
            layout.trailer["external_count"] = HOSTILE_EXTERNAL_COUNT
        elif kind == "file-table-offset":
            layout.file_table_field = past_end
        elif kind == "external-table-offset":
            layout.external_table_field = past_end
        elif kind == "size":
            record = pick(layout.records, index, kind, "file table")
            record["size"] = past_end - record["offset"]
        elif kind == "offset":
            pick(layout.records, index, kind, "file table")["offset"] = past_end
        elif kind == "name-length":
            pick(layout.records, index, kind, "file table")["name_length"] = HOSTILE_NAME_LENGTH
        elif kind == "external-name-length":
            pick(layout.externals, index, kind, "external table")["name_length"] = HOSTILE_NAME_LENGTH


def encode_tables(layout):
    files = bytearray()
    for record in layout.records:
        name = utf16(record["name"])
        length = record["name_length"] if record["name_length"] is not None else len(name) // 2
        files += struct.pack("<6I", record["group"], record["type"], record["flags"],
                             parse_u32(record["size"], "size of %r" % record["name"]),
                             layout.stored(record["offset"], "the data of %r" % record["name"]),
                             length) + name
    externals = bytearray()
    for record in layout.externals:
        name = utf16(record["name"])
        length = record["name_length"] if record["name_length"] is not None else len(name) // 2
        externals += struct.pack("<2I", record["key"], length) + name
    return bytes(files), bytes(externals)


def encode_trailer(layout, digest):
    t = layout.trailer
    return struct.pack("<7I32sI12s",
                       t["external_count"],
                       layout.stored(layout.external_table_field, "the external table"),
                       t["file_count"], t["version"],
                       layout.stored(layout.trailer_position, "the trailer"),
                       layout.stored(layout.file_table_field, "the file table"),
                       layout.stored(layout.setup_size, "the data start"),
                       digest.encode("ascii"), t["flags"], MAGIC)


def broken_digest(digest):
    last = digest[-1]
    return digest[:-1] + ("0" if last != "0" else "1")


class HashingWriter:
    def __init__(self, stream):
        self.stream = stream
        self.md5 = hashlib.md5()

    def write(self, data):
        self.stream.write(data)
        self.md5.update(data)


def copy_file(source, writer):
    with open(source, "rb") as stream:
        while True:
            chunk = stream.read(COPY_CHUNK)
            if not chunk:
                return
            writer.write(chunk)


def beside_path(output, name):
    return os.path.join(os.path.dirname(os.path.abspath(output)), *name.split("\\"))


def write_beside(output, external):
    target = beside_path(output, external.name)
    in_place = os.path.exists(target) and os.path.samefile(external.source, target)
    if external.data is None:
        if not in_place:
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(external.source, target)
    elif in_place:
        with open(target, "rb") as stream:
            if stream.read() != external.data:
                raise PackageError("INI %s lies where its UTF-16 copy would go" % external.source)
    else:
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as stream:
            stream.write(external.data)


def write_package(setup, output, package):
    add_ini(package)
    if package.ini is not None and not package.flags & FLAG_INI:
        raise PackageError("an INI without the flag \"ini\": the setup would never read it")
    if package.ini is None and package.flags & FLAG_INI:
        raise PackageError("the flag \"ini\" without an INI (--ini-utf8 or --ini)")
    if package.flags & FLAG_CHECK_DIGEST and package.trailing is not None:
        raise PackageError("flag check-digest with --trailing: the digest check could never pass")
    with open(setup, "rb") as stream:
        image = with_own_texts(stream.read(), package)
    layout = Layout(package, len(image))
    apply_name_breaks(layout, package.breaks)
    layout.place_tables(os.path.getsize(package.trailing) if package.trailing else 0)
    apply_value_breaks(layout, package.breaks)
    files, externals = encode_tables(layout)
    encode_trailer(layout, "0" * DIGEST_LENGTH)  # refuses unstorable positions before anything is written

    output_path = os.path.abspath(output)
    for external in package.externals:
        if external.source is not None and beside_path(output, external.name) == output_path:
            raise PackageError("external %r would overwrite the output" % external.name)
    partial = output + ".partial"
    os.makedirs(os.path.dirname(output_path), exist_ok=True)
    try:
        with open(partial, "wb") as stream:
            writer = HashingWriter(stream)
            writer.write(image)
            for entry in package.entries:
                if entry.data is not None:
                    writer.write(entry.data)
                else:
                    copy_file(entry.source, writer)
            writer.write(files)
            writer.write(externals)
            digest = writer.md5.hexdigest()
            if any(kind == "digest" for kind, _ in package.breaks):
                digest = broken_digest(digest)
            stream.write(encode_trailer(layout, digest))
            if package.trailing:
                copy_file(package.trailing, stream)
        for external in package.externals:
            if external.source is not None:
                write_beside(output, external)
        os.replace(partial, output)
    except BaseException:
        if os.path.exists(partial):
            os.remove(partial)
        raise


def dependencies(setup, manifest, package):
    paths = [setup] + ([manifest] if manifest else [])
    paths += [e.source for e in package.entries if e.source]
    paths += [e.source for e in package.externals if e.source]
    paths += [package.trailing] if package.trailing else []
    paths += [package.icon] if package.icon else []
    paths += [source for chosen in package.rtf.values() for source in chosen.values()]
    return paths


def write_depfile(path, output, inputs):
    def escape(p):
        return os.path.abspath(p).replace("\\", "\\\\").replace(" ", "\\ ").replace("$", "$$")
    with open(path, "w", encoding="utf-8") as stream:
        stream.write("%s: %s\n" % (escape(output), " ".join(escape(p) for p in inputs)))


# ---- command line ----

class HelpFormatter(argparse.RawDescriptionHelpFormatter):
    """Shows a variable-length option by its metavar alone ("KEY NAME [SOURCE]")."""

    def _format_args(self, action, default_metavar):
        if action.nargs == "+" and isinstance(action.metavar, str):
            return action.metavar
        return super()._format_args(action, default_metavar)


def build_parser():
    flag_lines = "\n".join("  %-18s 0x%02X" % (name, bit) for name, bit in FLAGS.items())
    break_lines = "\n".join(
        ["  trailer:"] + ["    %-22s %s" % item for item in TRAILER_BREAKS.items()]
        + ["  file-table record:"] + ["    %-22s %s" % item for item in FILE_BREAKS.items()]
        + ["  external-table record:"] + ["    %-22s %s" % item for item in EXTERNAL_BREAKS.items()])
    parser = argparse.ArgumentParser(
        prog=os.path.basename(sys.argv[0]), usage=USAGE, description=DESCRIPTION,
        epilog=EPILOG % (flag_lines, break_lines), formatter_class=HelpFormatter)
    parser.add_argument("setup", metavar="SETUP_EXE", help="the setup executable to append to (left unchanged)")
    parser.add_argument("output", metavar="OUTPUT_EXE", help="the setup executable to write")
    parser.add_argument("--manifest", metavar="FILE", help="read entries and options from a JSON manifest")
    parser.add_argument("--file", nargs=5, action="append", default=[],
                        metavar=("GROUP", "TYPE", "FLAGS", "NAME", "SOURCE"),
                        help="add a file-table entry with the bytes of SOURCE")
    parser.add_argument("--external", nargs="+", action="append", default=[], metavar="KEY NAME [SOURCE]",
                        help="add an external-table entry; SOURCE is copied beside OUTPUT_EXE as NAME")
    ini = parser.add_mutually_exclusive_group()
    ini.add_argument("--ini", metavar="FILE", help="the INI of setup options, stored as it is")
    ini.add_argument("--ini-utf8", metavar="FILE", help="the INI as UTF-8 text, stored as UTF-16LE with BOM")
    parser.add_argument("--flags", metavar="LIST", help="trailer flags, e.g. ini,check-digest or 0x06")
    parser.add_argument("--product-name", metavar="TEXT",
                        help="the product's name in titles and messages (default: the MSI's ProductName)")
    parser.add_argument("--company", metavar="TEXT", help="the version resource's CompanyName")
    parser.add_argument("--description", metavar="TEXT", help="the version resource's FileDescription")
    parser.add_argument("--version", metavar="A.B.C.D", help="the file and product versions")
    parser.add_argument("--icon", metavar="FILE", help="the program's icon, from an .ico file")
    for kind, what in (("welcome", "the wizard's welcome text"), ("license", "the licence to accept")):
        parser.add_argument("--" + kind, nargs="+", action="append", default=[], metavar="[LANGUAGE] FILE",
                            help="%s as an RTF file, for every built-in language or the one given" % what)
    parser.add_argument("--base-delta", metavar="N",
                        help="write every position N bytes lower than where it lies "
                             "(a negative N, given as --base-delta=-N, writes them higher)")
    parser.add_argument("--trailing", metavar="FILE", help="append FILE after the trailer")
    parser.add_argument("--break", dest="breaks", action="append", default=[], metavar="KIND[@INDEX]",
                        help="write one field wrong (see below); may be repeated")
    parser.add_argument("--depfile", metavar="FILE", help="write the inputs read as a make dependency file")
    return parser


def package_from_arguments(args):
    package = Package()
    if args.manifest:
        read_manifest(args.manifest, package)
    for index, (group, type_, flags, name, source) in enumerate(args.file):
        package.entries.append(file_entry(group, type_, flags, name, source, "--file #%d" % (index + 1)))
    for index, values in enumerate(args.external):
        what = "--external #%d" % (index + 1)
        if len(values) not in (2, 3):
            raise PackageError("%s: expected KEY NAME [SOURCE], found %d value(s)" % (what, len(values)))
        source = values[2] if len(values) == 3 else None
        package.externals.append(external_entry(values[0], values[1], source, what))
    if args.ini or args.ini_utf8:
        package.ini = (check_source(args.ini or args.ini_utf8, "INI"), "bytes" if args.ini else "utf8")
    if args.flags is not None:
        package.flags = parse_flags(args.flags)
    if args.base_delta is not None:
        package.base_delta = parse_int(args.base_delta, "--base-delta")
    if args.trailing:
        package.trailing = check_source(args.trailing, "--trailing")
    for key in VERSION_STRINGS.keys() | {"version"}:
        if getattr(args, key) is not None:
            package.texts[key] = check_text(getattr(args, key), "--" + key.replace("_", "-"))
    if package.texts.get("version"):
        try:
            pe_resources.parse_version(package.texts["version"])
        except pe_resources.ResourceError as error:
            raise PackageError("--version: %s" % error) from None
    if args.icon:
        package.icon = check_source(args.icon, "--icon")
    for kind in RTF_TEXTS:
        for index, values in enumerate(getattr(args, kind)):
            what = "--%s #%d" % (kind, index + 1)
            if len(values) not in (1, 2):
                raise PackageError("%s: expected [LANGUAGE] FILE, found %d value(s)" % (what, len(values)))
            add_rtf(package, kind, values[0] if len(values) == 2 else None, values[-1], what)
    package.breaks.extend(parse_break(text) for text in args.breaks)
    return package


def main(argv=None):
    parser = build_parser()
    args = parser.parse_args(argv)
    try:
        if not os.path.isfile(args.setup):
            raise PackageError("setup executable %s does not exist" % args.setup)
        with open(args.setup, "rb") as stream:
            if stream.read(2) != b"MZ":
                raise PackageError("setup executable %s is no Windows executable (no MZ header)" % args.setup)
        if os.path.exists(args.output) and os.path.samefile(args.setup, args.output):
            raise PackageError("the output must not be the setup executable itself")
        package = package_from_arguments(args)
        write_package(args.setup, args.output, package)
        if args.depfile:
            write_depfile(args.depfile, args.output, dependencies(args.setup, args.manifest, package))
    except PackageError as error:
        print("%s: error: %s" % (parser.prog, error), file=sys.stderr)
        return 1
    except OSError as error:
        print("%s: error: %s: %s" % (parser.prog, error.filename or "", error.strerror), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Tests of the package builder: it runs as a program, and the package it
writes is read back here with struct alone."""

import hashlib
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "make_package.py")
MAGIC = b"QUOLMERSFX\0\0"
TRAILER = 76

# Field positions inside the trailer and inside a file-table record.
TRAILER_FIELDS = {"external_count": 0, "external_offset": 4, "file_count": 8, "version": 12,
                  "file_table_offset": 20}
DIGEST_RANGE = (28, 60)
RECORD_FIELDS = {"size": 12, "offset": 16, "name_length": 20}


def run_tool(*args, cwd=None):
    return subprocess.run([sys.executable, TOOL, *args], cwd=cwd, capture_output=True, text=True)


def read_trailer(data):
    """The trailer's fields, every position made absolute with the base delta."""
    found = data.rindex(MAGIC) - 64
    ext_count, ext_offset, file_count, version, stored, ft_offset, data_start = struct.unpack_from("<7I", data, found)
    flags, = struct.unpack_from("<I", data, found + 60)
    delta = found - stored
    return {"data": data, "trailer": found, "delta": delta, "version": version, "flags": flags,
            "magic": data[found + 64:found + 76], "data_start": data_start + delta,
            "digest": data[found + DIGEST_RANGE[0]:found + DIGEST_RANGE[1]].decode("ascii"),
            "file_table": ft_offset + delta, "external_table": ext_offset + delta,
            "file_count": file_count, "external_count": ext_count}


def read_record(data, at, header):
    fields = struct.unpack_from("<%dI" % (header // 4), data, at)
    length = fields[-1]
    return {"at": at, "fields": fields, "name_length": length,
            "name": data[at + header:at + header + 2 * length].decode("utf-16-le")}


def read_records(data, at, count, header):
    records = []
    for _ in range(count):
        records.append(read_record(data, at, header))
        at += header + 2 * records[-1]["name_length"]
    return records, at


def read_package(path):
    with open(path, "rb") as stream:
        package = read_trailer(stream.read())
    data, delta = package["data"], package["delta"]
    files, files_end = read_records(data, package["file_table"], package["file_count"], 24)
    for record in files:
        group, type_, entry_flags, size, offset, _ = record["fields"]
        record.update(group=group, type=type_, flags=entry_flags, size=size, offset=offset,
                      bytes=data[offset + delta:offset + delta + size])
    externals, externals_end = read_records(data, package["external_table"], package["external_count"], 8)
    for record in externals:
        record["key"] = record["fields"][0]
    package.update(files=files, externals=externals, files_end=files_end, externals_end=externals_end)
    return package


def entries(package):
    return [(r["group"], r["type"], r["flags"], r["name"], r["bytes"]) for r in package["files"]]


def external_entries(package):
    return [(r["key"], r["name"]) for r in package["externals"]]


class Fixture(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.folder = self.temp.name
        self.setup_bytes = b"MZ" + bytes(range(256)) * 12
        self.setup = self.file("setup.exe", self.setup_bytes)
        self.msi = self.file("app.msi", b"msi database " * 100)
        self.cab = self.file("data1.cab", b"cabinet" * 300)
        self.prereq = self.file("vc.exe", b"prerequisite" * 50)
        self.ini_text = "[GeneralOptions]\r\nOptions=q\r\nMainAppURL=Lämmer\r\n"
        self.ini_utf8 = self.file("setup.ini", b"\xef\xbb\xbf" + self.ini_text.encode("utf-8"))
        self.ini_utf16 = "\ufeff".encode("utf-16-le") + self.ini_text.encode("utf-16-le")

    def tearDown(self):
        self.temp.cleanup()

    def file(self, name, data):
        path = os.path.join(self.folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as stream:
            stream.write(data)
        return path

    def read(self, path):
        with open(path, "rb") as stream:
            return stream.read()

    def build(self, name, *args, expect_ok=True):
        output = os.path.join(self.folder, "out", name)
        os.makedirs(os.path.dirname(output), exist_ok=True)
        result = run_tool(self.setup, output, *args)
        if expect_ok:
            self.assertEqual(result.returncode, 0, result.stderr)
        return output, result

    def embedded_args(self):
        return ["--file", "1", "0", "1", "app.msi", self.msi,
                "--file", "1", "1", "0", "cabs\\data1.cab", self.cab,
                "--file", "100", "4", "0", "prereq\\vc.exe", self.prereq,
                "--ini-utf8", self.ini_utf8]


class LayoutTest(Fixture):
    def check_package(self, path, delta, flags, files, externals, trailing=b""):
        package = read_package(path)
        data = package["data"]
        self.assertEqual(data[:len(self.setup_bytes)], self.setup_bytes)
        self.assertEqual((package["version"], package["magic"], package["flags"]), (100, MAGIC, flags))
        self.assertEqual(package["trailer"], len(data) - TRAILER - len(trailing))
        self.assertEqual(data[len(data) - len(trailing):], trailing)
        self.assertEqual(package["delta"], delta)
        self.assertEqual(package["data_start"], len(self.setup_bytes))
        self.assertEqual(entries(package), files)
        self.assertEqual(external_entries(package), externals)
        # The tables follow each other and the trailer without a gap.
        self.assertEqual(package["files_end"], package["external_table"])
        self.assertEqual(package["externals_end"], package["trailer"])
        self.assertEqual(package["digest"], hashlib.md5(data[:package["trailer"]]).hexdigest())
        if not trailing:
            self.assertEqual(package["digest"], hashlib.md5(data[:-TRAILER]).hexdigest())
        return package

    def test_embedded_entries_land_where_the_tables_say(self):
        files = [(0, 3, 0, "setup.ini", self.ini_utf16),
                 (1, 0, 1, "app.msi", self.read(self.msi)),
                 (1, 1, 0, "cabs\\data1.cab", self.read(self.cab)),
                 (100, 4, 0, "prereq\\vc.exe", self.read(self.prereq))]
        blob = bytes(range(7, 256)) * 24
        trailing = self.file("signature.bin", blob[:5864])
        cases = [
            ("plain", [], 0, b""),
            ("shifted down", ["--base-delta", "1000"], 1000, b""),
            ("shifted up", ["--base-delta=-0x10000"], -0x10000, b""),
            ("signed", ["--trailing", trailing], 0, blob[:5864]),
            ("signed and shifted", ["--trailing", trailing, "--base-delta", "77"], 77, blob[:5864]),
        ]
        for label, extra, delta, blob_bytes in cases:
            with self.subTest(label):
                flags = ["--flags", "ini,extract" + ("" if blob_bytes else ",check-digest")]
                output, _ = self.build(label.replace(" ", "_") + ".exe", *self.embedded_args(), *flags, *extra)
                self.check_package(output, delta, 0x12 | (0 if blob_bytes else 0x04), files, [], blob_bytes)

    def test_beside_form_copies_the_external_files_next_to_the_executable(self):
        main = self.file("main.7z", b"compressed" * 40)
        language = self.file("1033.dll", b"MZ language")
        ini_bytes = self.file("options.ini", "\ufeff[GeneralOptions]\r\n".encode("utf-16-le"))
        output, _ = self.build("beside.exe", "--flags", "beside,ini,compressed-beside",
                               "--external", "0", "app.msi", self.msi,
                               "--external", "7", "sub\\main.7z", main,
                               "--external", "6", "absent.7z",
                               "--file", "2", "12", "0", "1033.dll", language,
                               "--ini", ini_bytes)
        self.check_package(output, 0, 0x43, [(2, 12, 0, "1033.dll", self.read(language))],
                           [(3, "options.ini"), (0, "app.msi"), (7, "sub\\main.7z"), (6, "absent.7z")])
        folder = os.path.dirname(output)
        for name, source in (("options.ini", ini_bytes), ("app.msi", self.msi), ("sub/main.7z", main)):
            self.assertEqual(self.read(os.path.join(folder, name)), self.read(source), name)
        self.assertFalse(os.path.exists(os.path.join(folder, "absent.7z")))

    def test_beside_utf8_ini_is_written_as_utf16(self):
        output, _ = self.build("beside_ini.exe", "--flags", "beside,ini", "--ini-utf8", self.ini_utf8)
        self.check_package(output, 0, 0x03, [], [(3, "setup.ini")])
        self.assertEqual(self.read(os.path.join(os.path.dirname(output), "setup.ini")), self.ini_utf16)

    def test_utf8_ini_lines_end_in_cr_lf_whatever_they_ended_in(self):
        mixed = self.file("mixed.ini", b"[GeneralOptions]\nOptions=q\rMainAppURL=x\r\n")
        output, _ = self.build("mixed.exe", "--flags", "ini", "--ini-utf8", mixed)
        stored = read_package(output)["files"][0]["bytes"].decode("utf-16-le")
        self.assertEqual(stored, "\ufeff[GeneralOptions]\r\nOptions=q\r\nMainAppURL=x\r\n")

    def test_manifest_gives_the_same_package_as_the_command_line(self):
        from_line, _ = self.build("line.exe", *self.embedded_args(), "--flags", "ini", "--base-delta", "12")
        sources = os.path.join(self.folder, "sources")
        for name, path in (("app.msi", self.msi), ("data1.cab", self.cab), ("vc.exe", self.prereq),
                           ("setup.ini", self.ini_utf8)):
            self.file(os.path.join("sources", name), self.read(path))
        manifest = self.file(os.path.join("sources", "package.json"), json.dumps({
            "flags": ["ini"], "base_delta": 12, "ini_utf8": "setup.ini",
            "files": [{"group": 1, "type": 0, "flags": 1, "source": "app.msi"},
                      {"group": 1, "type": 1, "name": "cabs\\data1.cab", "source": "data1.cab"},
                      {"group": 100, "type": 4, "name": "prereq\\vc.exe", "source": "vc.exe"}],
        }).encode("utf-8"))
        output = os.path.join(self.folder, "out", "manifest.exe")
        depfile = output + ".d"
        result = run_tool(self.setup, output, "--manifest", manifest, "--depfile", depfile, cwd="/")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.read(output), self.read(from_line))
        with open(depfile, encoding="utf-8") as stream:
            listed = stream.read()
        for name in ("setup.exe", "package.json", "app.msi", "data1.cab", "vc.exe", "setup.ini"):
            self.assertIn(name, listed)

    def test_package_made_by_the_build(self):
        sample = os.environ.get("SAMPLE_PACKAGE")
        if not sample:
            self.skipTest("SAMPLE_PACKAGE names the package the build made with the CMake helper")
        package = read_package(sample)
        with open(os.environ["SAMPLE_SETUP"], "rb") as stream:
            setup = stream.read()
        self.assertEqual(package["data"][:len(setup)], setup)
        self.assertEqual(package["digest"], hashlib.md5(package["data"][:-TRAILER]).hexdigest())
        self.assertEqual([(r["group"], r["type"], r["name"]) for r in package["files"]],
                         [(0, 3, "setup.ini"), (1, 0, "notes.txt")])


    def test_own_texts_only_for_built_in_languages(self):
        setup = os.environ.get("SAMPLE_SETUP")
        if not setup:
            self.skipTest("SAMPLE_SETUP names the setup.exe the build made")
        rtf = self.file("lic.rtf", b"{\\rtf1 Ours\\par}")
        result = run_tool(setup, os.path.join(self.folder, "out.exe"), "--license", "1043", rtf)
        self.assertEqual(result.returncode, 1)
        self.assertIn("language 1043 is not built in (built in: 1031, 1033", result.stderr)


class BreakTest(Fixture):
    def base_args(self):
        return self.embedded_args() + ["--external", "0", "beside.msi", self.msi,
                                       "--external", "3", "setup.ini", "--flags", "ini"]

    def test_each_fixed_size_break_changes_only_its_field(self):
        base = read_package(self.build("base.exe", *self.base_args())[0])
        trailer, end = base["trailer"], len(base["data"])
        record, external = base["files"][0]["at"], base["externals"][1]["at"]

        def entry(p):
            size, offset, length = struct.unpack_from("<3I", p["data"], record + 12)
            return {"size": size, "position": offset + p["delta"], "name_length": length}

        cases = [
            # kind, first byte of the field written wrong, what is wrong with it
            ("version", trailer + 12, lambda p: p["version"] != 100),
            ("file-count", trailer + 8, lambda p: p["file_count"] * 24 > end),
            ("external-count", trailer, lambda p: p["external_count"] * 8 > end),
            ("file-table-offset", trailer + 20, lambda p: p["file_table"] > end),
            ("external-table-offset", trailer + 4, lambda p: p["external_table"] > end),
            ("size", record + 12, lambda p: entry(p)["position"] + entry(p)["size"] == end + 1),
            ("offset", record + 16, lambda p: entry(p)["position"] > end),
            ("name-length", record + 20, lambda p: entry(p)["name_length"] * 2 > end),
            ("external-name-length@1", external + 4,
             lambda p: read_record(p["data"], external, 8)["name_length"] * 2 > end),
            ("digest", None, lambda p: p["digest"] != base["digest"] and p["digest"][:31] == base["digest"][:31]),
        ]
        digest = set(range(trailer + DIGEST_RANGE[0], trailer + DIGEST_RANGE[1]))
        for kind, field, broken in cases:
            with self.subTest(kind):
                path, _ = self.build(kind.replace("@", "_") + ".exe", *self.base_args(), "--break", kind)
                package = read_trailer(self.read(path))
                data = package["data"]
                self.assertEqual(len(data), end)
                changed = {i for i in range(end) if data[i] != base["data"][i]}
                field_bytes = set(range(field, field + 4)) if field is not None else digest
                self.assertTrue(changed & field_bytes)
                self.assertLessEqual(changed, field_bytes | digest)
                self.assertTrue(broken(package))
                if kind != "digest":
                    self.assertEqual(package["digest"], hashlib.md5(data[:-TRAILER]).hexdigest())

    def test_each_name_break_changes_only_that_name(self):
        base = read_package(self.build("base.exe", *self.base_args())[0])
        cases = [
            ("name-dotdot", "files", 0, "..\\setup.ini"),
            ("name-dotdot@2", "files", 2, "..\\cabs\\data1.cab"),
            ("name-absolute@1", "files", 1, "\\app.msi"),
            ("name-drive@1", "files", 1, "C:\\app.msi"),
            ("name-unc@1", "files", 1, "\\\\127.0.0.1\\share\\app.msi"),
            ("name-colon@1", "files", 1, "app.msi:stream"),
            ("name-slash@1", "files", 1, "../app.msi"),
            ("name-control@1", "files", 1, "\x01app.msi"),
            ("name-empty@1", "files", 1, ""),
            ("name-trailing-blank@1", "files", 1, "sub \\app.msi"),
            ("name-superscript-port@1", "files", 1, "COM\u00b9"),
            ("external-name-dotdot", "externals", 0, "..\\beside.msi"),
            ("external-name-unc@1", "externals", 1, "\\\\127.0.0.1\\share\\setup.ini"),
            ("external-name-empty@1", "externals", 1, ""),
        ]
        for kind, table, index, name in cases:
            with self.subTest(kind):
                path, _ = self.build(kind.replace("@", "_") + ".exe", *self.base_args(), "--break", kind)
                broken = read_package(path)
                expected_files, expected_externals = entries(base), external_entries(base)
                if table == "files":
                    expected_files[index] = expected_files[index][:3] + (name,) + expected_files[index][4:]
                else:
                    expected_externals[index] = (expected_externals[index][0], name)
                self.assertEqual(entries(broken), expected_files)
                self.assertEqual(external_entries(broken), expected_externals)
                self.assertEqual((broken["version"], broken["flags"], broken["delta"]),
                                 (base["version"], base["flags"], base["delta"]))
                self.assertEqual(broken["digest"], hashlib.md5(broken["data"][:-TRAILER]).hexdigest())
                # A broken name lives in the table only: the file beside keeps its real name.
                self.assertEqual(self.read(os.path.join(os.path.dirname(path), "beside.msi")), self.read(self.msi))
                self.assertFalse(os.path.exists(os.path.join(self.folder, "beside.msi")))


class BadInputTest(Fixture):
    def test_bad_input_is_refused_with_a_clear_message(self):
        not_mz = self.file("readme.txt", b"hello")
        bad_utf8 = self.file("bad.ini", b"[A]\r\nk=\xff\r\n")
        bad_json = self.file("bad.json", b"{\"files\": [")
        typo = self.file("typo.json", json.dumps({"file": []}).encode())
        msi = self.msi
        cases = [
            (["--file", "1", "0", "0", "app.msi", self.folder + "/nothere.msi"], "nothere.msi does not exist"),
            (["--file", "1", "0", "0", "..\\app.msi", msi], "has a '..' component"),
            (["--file", "1", "0", "0", "sub\\..\\..\\app.msi", msi], "has a '..' component"),
            (["--file", "1", "0", "0", "sub/app.msi", msi], "holds '/'"),
            (["--file", "1", "0", "0", "C:app.msi", msi], "holds ':'"),
            (["--file", "1", "0", "0", "app.msi:ads", msi], "holds ':'"),
            (["--file", "1", "0", "0", "\\app.msi", msi], "is absolute"),
            (["--file", "1", "0", "0", "\\\\server\\share\\app.msi", msi], "is absolute"),
            (["--file", "1", "0", "0", "app\tmsi", msi], "control character"),
            (["--file", "1", "0", "0", "", msi], "is empty"),
            (["--file", "1", "0", "0", "a" * 256, msi], "longer than 255"),
            (["--file", "1", "0", "0", "sub\\", msi], "empty component"),
            (["--file", "1", "0", "0", "sub\\\\app.msi", msi], "empty component"),
            (["--file", "1", "0", "0", "sub\\.\\app.msi", msi], "dots and blanks only"),
            (["--file", "1", "0", "0", "... ", msi], "dots and blanks only"),
            (["--file", "1", "0", "0", "app?.msi", msi], "which file names cannot hold"),
            (["--file", "1", "0", "0", "sub\\con.txt", msi], "names a device"),
            (["--file", "1", "0", "0", "app.msi.", msi], "ending in a dot or a blank"),
            (["--file", "1", "0", "0", "sub \\app.msi", msi], "ending in a dot or a blank"),
            (["--file", "1", "0", "0", "conout$.txt", msi], "names a device"),
            (["--external", "0", "Com\u00b2.msi"], "names a device"),
            (["--external", "0", "Lpt1 .msi"], "names a device"),
            (["--external", "0", "..\\app.msi"], "has a '..' component"),
            (["--external", "0"], "expected KEY NAME [SOURCE]"),
            (["--file", "one", "0", "0", "app.msi", msi], "group: 'one' is not a number"),
            (["--file", "1", "4294967296", "0", "app.msi", msi], "does not fit 32 bits"),
            (["--flags", "ini,compressed"], "unknown flag 'compressed'"),
            (["--break", "sizes"], "unknown kind 'sizes'"),
            (["--file", "1", "0", "0", "app.msi", msi, "--break", "size@1"], "has 1 record"),
            (["--break", "version@1"], "takes no @INDEX"),
            (["--file", "1", "0", "0", "app.msi", msi, "--base-delta", "100000"], "base delta 100000"),
            (["--flags", "check-digest", "--trailing", msi], "could never pass"),
            (["--ini-utf8", bad_utf8, "--flags", "ini"], "not UTF-8"),
            (["--ini-utf8", self.ini_utf8], "an INI without the flag \"ini\""),
            (["--flags", "ini,extract"], "the flag \"ini\" without an INI"),
            (["--company", "Acme"], "no version resource"),
            (["--version", "1.x"], "is not one to four numbers"),
            (["--license", not_mz], "is no RTF file"),
            (["--welcome", "1031", "a.rtf", "b.rtf"], "expected [LANGUAGE] FILE"),
            (["--manifest", bad_json], "not valid JSON"),
            (["--manifest", typo], "unknown key file"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                output, result = self.build("bad.exe", *args, expect_ok=False)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("error: ", result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(os.listdir(os.path.dirname(output)), [])
        for setup, message in ((self.folder + "/none.exe", "does not exist"), (not_mz, "no MZ header"),
                               (self.setup, "must not be the setup executable")):
            with self.subTest(setup=setup):
                result = run_tool(setup, self.setup if "must" in message else self.folder + "/x.exe")
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
        self.assertEqual(self.read(self.setup), self.setup_bytes)

    def test_usage(self):
        result = run_tool()
        self.assertEqual(result.returncode, 2)
        self.assertIn("usage:", result.stderr)
        result = run_tool("--help")
        self.assertEqual(result.returncode, 0)
        self.assertIn("break switches", result.stdout)


if __name__ == "__main__":
    unittest.main()

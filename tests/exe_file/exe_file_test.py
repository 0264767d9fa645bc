"""Quorvel.exe read as Windows reads it before it runs it, on the build
machine: one window program for x64 of at most 20 MB that needs no DLL beyond
Windows' own, its manifest, and a Chinese version resource that names the
program as its window does. The file is read by pefile (python3-pefile).

  exe_file_test.py QUORVEL_EXE PROGRAM_NAME_H VERSION [unittest options]
"""

import os
import re
import sys
import unittest
import xml.etree.ElementTree as ElementTree

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
SIMPLIFIED_CHINESE, UTF16 = 0x0804, 1200

# Copied alone onto a card, it starts only if every DLL it imports is part of
# Windows: no Qt, C++ runtime or thread library beside it.
WINDOWS_DLLS = {
    "advapi32.dll", "authz.dll", "comdlg32.dll", "d3d11.dll", "d3d9.dll",
    "dwmapi.dll", "dwrite.dll", "dxgi.dll", "gdi32.dll", "imm32.dll",
    "kernel32.dll", "msvcrt.dll", "netapi32.dll", "ole32.dll", "oleaut32.dll",
    "shcore.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "userenv.dll",
    "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll", "wtsapi32.dll",
}

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS = f"{ASM_V3}application/{ASM_V3}windowsSettings/"
SMI_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SMI_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"

# What the manifest must declare: where (namespaced names below the root
# assembly element), with which attributes, and with which text.
DECLARATIONS = [
    ("common controls 6",
     f"{ASM_V1}dependency/{ASM_V1}dependentAssembly/{ASM_V1}assemblyIdentity",
     {"type": "win32", "name": "Microsoft.Windows.Common-Controls",
      "version": "6.0.0.0", "processorArchitecture": "*",
      "publicKeyToken": "6595b64144ccf1df", "language": "*"}, None),
    ("Windows 10 and 11",
     f"{COMPATIBILITY}compatibility/{COMPATIBILITY}application/"
     f"{COMPATIBILITY}supportedOS",
     {"Id": "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}, None),
    ("per-monitor DPI awareness v2", f"{SETTINGS}{SMI_2016}dpiAwareness", {},
     "PerMonitorV2"),
    ("per-monitor DPI awareness before Windows 10 1607",
     f"{SETTINGS}{SMI_2005}dpiAware", {}, "true/pm"),
    ("long paths", f"{SETTINGS}{SMI_2016}longPathAware", {}, "true"),
    ("no elevation",
     f"{ASM_V3}trustInfo/{ASM_V3}security/{ASM_V3}requestedPrivileges/"
     f"{ASM_V3}requestedExecutionLevel",
     {"level": "asInvoker", "uiAccess": "false"}, None),
]

exe_path = program_name_h = version = None
pe = None


def resources():
    """Every resource as (type, id, language id, bytes)."""
    found = []
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in directory.entries if directory else []:
        for entry in kind.directory.entries:
            for language in entry.directory.entries:
                data = language.data.struct
                found.append((kind.id, entry.id, language.id,
                              pe.get_data(data.OffsetToData, data.Size)))
    return found


def resource(kind, ident):
    return [r for r in resources() if r[0] == kind and r[1] == ident]


def program_macro(name):
    """A macro of ui/program_name.h, where the program takes its names."""
    with open(program_name_h, encoding="utf-8") as header:
        return re.search(rf'#define {name} "([^"]*)"', header.read()).group(1)


def declares(root, path, attributes, text):
    for element in root.findall(path):
        if (all(element.get(k) == v for k, v in attributes.items()) and
                (text is None or (element.text or "").strip() == text)):
            return True
    return False


class ExeFile(unittest.TestCase):
    def test_is_one_window_program_for_x64_of_at_most_20_mb(self):
        self.assertEqual(pe.FILE_HEADER.Machine, 0x8664, "AMD64")
        self.assertEqual(pe.OPTIONAL_HEADER.Magic, 0x20B, "PE32+")
        self.assertEqual(pe.OPTIONAL_HEADER.Subsystem, 2,
                         "IMAGE_SUBSYSTEM_WINDOWS_GUI: no console")
        self.assertLessEqual(os.path.getsize(exe_path), 20_000_000)

    def test_imports_only_windows_own_dlls(self):
        dlls = [i.dll.decode()
                for i in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])]
        dlls += [i.dll.decode()
                 for i in getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])]
        self.assertTrue(dlls)
        for dll in dlls:
            # API sets: names the loader maps onto the system's own DLLs.
            self.assertTrue(dll.lower() in WINDOWS_DLLS or
                            dll.lower().startswith("api-ms-win-"),
                            f"{dll} is not Windows'")

    # The file icon, the manifest and the version: each once, and no other
    # manifest (a second one, from a toolkit or a runtime, would clash).
    def test_holds_its_icon_manifest_and_version_once(self):
        kinds = [r[0] for r in resources()]
        self.assertEqual(len(resource(RT_GROUP_ICON, 1)), 1)
        self.assertIn(RT_ICON, kinds)
        self.assertEqual(len(resource(RT_VERSION, 1)), 1)
        self.assertEqual(kinds.count(RT_MANIFEST), 1)
        # CREATEPROCESS_MANIFEST_RESOURCE_ID: the one Windows reads.
        self.assertEqual(len(resource(RT_MANIFEST, 1)), 1)


class ExeManifest(unittest.TestCase):
    # Windows refuses to start a program whose manifest is not well-formed
    # and ignores an element in the wrong namespace: each is checked parsed.
    def setUp(self):
        (_, _, _, data), = resource(RT_MANIFEST, 1)
        self.text = data.decode("utf-8")
        self.root = ElementTree.fromstring(data)
        self.assertEqual(self.root.tag, f"{ASM_V1}assembly")

    def test_declares_what_windows_should_know_before_it_starts(self):
        for what, path, attributes, text in DECLARATIONS:
            self.assertTrue(declares(self.root, path, attributes, text),
                            f"{what}: {path}\n{self.text}")

    # Its own identity: a version Windows reads as four numbers, the
    # program's.
    def test_names_the_program_in_its_version(self):
        own = {"type": "win32", "name": program_macro("QUORVEL_PROGRAM_NAME"),
               "version": version + ".0"}
        self.assertTrue(declares(self.root, f"{ASM_V1}assemblyIdentity", own,
                                 None), self.text)


class ExeVersion(unittest.TestCase):
    def setUp(self):
        self.strings = {}
        self.translations = []
        for info in getattr(pe, "FileInfo", [[]])[0]:
            if info.Key == b"StringFileInfo":
                for table in info.StringTable:
                    self.strings[table.LangID.decode()] = {
                        k.decode(): v.decode() for k, v in table.entries.items()}
            elif info.Key == b"VarFileInfo":
                for var in info.Var:
                    self.translations += [
                        int(word, 16) for word in
                        var.entry.get(b"Translation", "").split()]

    def test_is_in_the_language_of_its_chinese_string_table(self):
        (_, _, language, _), = resource(RT_VERSION, 1)
        self.assertEqual(language, SIMPLIFIED_CHINESE)
        self.assertEqual(self.translations, [SIMPLIFIED_CHINESE, UTF16])
        # Explorer finds the strings under the translation's language and
        # code page, in hex.
        self.assertEqual(list(self.strings), ["080404b0"])

    def test_names_the_program_as_its_window_does(self):
        strings = self.strings.get("080404b0", {})
        expected = {
            "FileDescription": program_macro("QUORVEL_WINDOW_TITLE"),
            "ProductName": program_macro("QUORVEL_PROGRAM_NAME"),
            "OriginalFilename": os.path.basename(exe_path),
            "FileVersion": version,
            "ProductVersion": version,
        }
        for name, value in expected.items():
            self.assertEqual(strings.get(name), value, name)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    exe_path, program_name_h, version = sys.argv[1:4]
    pe = pefile.PE(exe_path, fast_load=True)
    pe.parse_data_directories(directories=[
        pefile.DIRECTORY_ENTRY[f"IMAGE_DIRECTORY_ENTRY_{d}"]
        for d in ("IMPORT", "DELAY_IMPORT", "RESOURCE")])
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)

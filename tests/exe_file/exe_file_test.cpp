// Quorvel.exe read as Windows reads it before it runs it, on the build
// machine: one window program for x64 of at most 20 MB that needs no DLL
// beyond Windows' own, its manifest, and a Chinese version resource that
// names the program as its window does.
//
//   exe_file_tests QUORVEL_EXE [GoogleTest options]
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "manifest_xml.h"
#include "pe_file.h"
#include "ui/program_name.h"
#include "version_resource.h"

namespace quorvel::exe_file {
namespace {

std::filesystem::path exePath;

const PeFile& exe() {
  static const PeFile pe = readPeFile(exePath);
  return pe;
}

constexpr std::uint32_t kIcon = 3, kGroupIcon = 14, kVersion = 16,
                        kManifest = 24;
constexpr std::uint16_t kSimplifiedChinese = 0x0804, kUtf16 = 1200;

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
    return static_cast<char>(std::tolower(c));
  });
  return s;
}

TEST(ExeFile, IsOneWindowProgramForX64OfAtMost20MB) {
  EXPECT_EQ(exe().machine, 0x8664) << "IMAGE_FILE_MACHINE_AMD64";
  EXPECT_EQ(exe().subsystem, 2) << "IMAGE_SUBSYSTEM_WINDOWS_GUI: no console";
  EXPECT_LE(std::filesystem::file_size(exePath), 20'000'000u);
}

// Copied alone onto a card, it starts only if every DLL it imports is part
// of Windows: no Qt, C++ runtime or thread library beside it.
TEST(ExeFile, ImportsOnlyWindowsOwnDlls) {
  static const std::set<std::string> windows = {
      "advapi32.dll", "authz.dll",   "comdlg32.dll", "d3d11.dll",
      "d3d9.dll",     "dwmapi.dll",  "dwrite.dll",   "dxgi.dll",
      "gdi32.dll",    "imm32.dll",   "kernel32.dll", "msvcrt.dll",
      "netapi32.dll", "ole32.dll",   "oleaut32.dll", "shcore.dll",
      "shell32.dll",  "shlwapi.dll", "user32.dll",   "userenv.dll",
      "uxtheme.dll",  "version.dll", "winmm.dll",    "ws2_32.dll",
      "wtsapi32.dll"};
  // API sets: names the loader maps onto the system's own DLLs.
  const auto apiSet = [](const std::string& dll) {
    return dll.rfind("api-ms-win-", 0) == 0;
  };
  ASSERT_FALSE(exe().importedDlls.empty());
  for (const std::string& dll : exe().importedDlls) {
    EXPECT_TRUE(windows.count(lower(dll)) == 1 || apiSet(lower(dll)))
        << dll << " is not Windows'";
  }
}

// The file icon, the manifest and the version: each once, and no other
// manifest (a second one, from a toolkit or a runtime, would clash).
TEST(ExeFile, HoldsItsIconManifestAndVersionOnce) {
  EXPECT_EQ(findResources(exe(), kGroupIcon, 1).size(), 1u);
  EXPECT_EQ(findResources(exe(), kVersion, 1).size(), 1u);
  const auto manifests =
      std::count_if(exe().resources.begin(), exe().resources.end(),
                    [](const Resource& r) { return r.type == kManifest; });
  EXPECT_EQ(manifests, 1);
  // CREATEPROCESS_MANIFEST_RESOURCE_ID: the one Windows reads for a program.
  EXPECT_EQ(findResources(exe(), kManifest, 1).size(), 1u);
  EXPECT_TRUE(std::any_of(exe().resources.begin(), exe().resources.end(),
                          [](const Resource& r) { return r.type == kIcon; }));
}

std::string manifestText() {
  const auto found = findResources(exe(), kManifest, 1);
  if (found.size() != 1) return {};
  return std::string(found[0]->data.begin(), found[0]->data.end());
}

VersionResource version() {
  const auto found = findResources(exe(), kVersion, 1);
  if (found.size() != 1) return {};
  return readVersionResource(found[0]->data);
}

// An element that the manifest must hold: where (namespaced names from the
// root), with which attributes, and with which text when it has one.
struct Declaration {
  const char* what;
  std::string path;
  std::map<std::string, std::string> attributes;
  std::string text;
};

const std::string kAssembly = "{urn:schemas-microsoft-com:asm.v1}assembly";
const std::string kV3 = "{urn:schemas-microsoft-com:asm.v3}";
const std::string kCompatibility =
    "{urn:schemas-microsoft-com:compatibility.v1}";
const std::string kSettings =
    kAssembly + "/" + kV3 + "application/" + kV3 + "windowsSettings/";

const Declaration kDeclarations[] = {
    {"common controls 6",
     kAssembly + "/{urn:schemas-microsoft-com:asm.v1}dependency"
                 "/{urn:schemas-microsoft-com:asm.v1}dependentAssembly"
                 "/{urn:schemas-microsoft-com:asm.v1}assemblyIdentity",
     {{"type", "win32"},
      {"name", "Microsoft.Windows.Common-Controls"},
      {"version", "6.0.0.0"},
      {"processorArchitecture", "*"},
      {"publicKeyToken", "6595b64144ccf1df"},
      {"language", "*"}},
     ""},
    {"Windows 10 and 11",
     kAssembly + "/" + kCompatibility + "compatibility/" + kCompatibility +
         "application/" + kCompatibility + "supportedOS",
     {{"Id", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}},
     ""},
    {"per-monitor DPI awareness v2",
     kSettings +
         "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness",
     {},
     "PerMonitorV2"},
    {"per-monitor DPI awareness before Windows 10 1607",
     kSettings +
         "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware",
     {},
     "true/pm"},
    {"long paths",
     kSettings +
         "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}longPathAware",
     {},
     "true"},
    {"no elevation",
     kAssembly + "/" + kV3 + "trustInfo/" + kV3 + "security/" + kV3 +
         "requestedPrivileges/" + kV3 + "requestedExecutionLevel",
     {{"level", "asInvoker"}, {"uiAccess", "false"}},
     ""},
};

bool declares(const std::vector<XmlElement>& elements, const Declaration& d) {
  return std::any_of(elements.begin(), elements.end(),
                     [&](const XmlElement& e) {
                       if (e.path != d.path || e.text != d.text) return false;
                       for (const auto& [name, value] : d.attributes) {
                         const auto it = e.attributes.find(name);
                         if (it == e.attributes.end() || it->second != value)
                           return false;
                       }
                       return true;
                     });
}

// Windows ignores an element in the wrong namespace and refuses to start a
// program whose manifest is not well-formed: each is checked as parsed.
TEST(ExeManifest, DeclaresWhatWindowsShouldKnowBeforeItStarts) {
  const std::string text = manifestText();
  ASSERT_FALSE(text.empty());
  const std::vector<XmlElement> elements = readXmlElements(text);
  for (const Declaration& d : kDeclarations) {
    EXPECT_TRUE(declares(elements, d)) << d.what << ": " << d.path << "\n"
                                       << text;
  }
}

// Its own identity: a version Windows reads as four numbers, the program's.
TEST(ExeManifest, NamesTheProgramInItsVersion) {
  const std::vector<XmlElement> elements = readXmlElements(manifestText());
  const Declaration own = {
      "the program's identity",
      kAssembly + "/{urn:schemas-microsoft-com:asm.v1}assemblyIdentity",
      {{"type", "win32"},
       {"name", QUORVEL_PROGRAM_NAME},
       {"version", std::string(QUORVEL_VERSION) + ".0"}},
      ""};
  EXPECT_TRUE(declares(elements, own)) << manifestText();
}

TEST(ExeVersion, IsInTheLanguageOfItsChineseStringTable) {
  const auto found = findResources(exe(), kVersion, 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->language, kSimplifiedChinese);
  const VersionResource v = version();
  using Pair = std::pair<std::uint16_t, std::uint16_t>;
  const std::vector<Pair> chineseUtf16 = {{kSimplifiedChinese, kUtf16}};
  EXPECT_EQ(v.translations, chineseUtf16);
  // Explorer finds the strings under the translation's language and code
  // page, in hex.
  ASSERT_EQ(v.stringTables.size(), 1u);
  EXPECT_EQ(v.stringTables.begin()->first, "080404b0");
}

TEST(ExeVersion, NamesTheProgramAsItsWindowDoes) {
  const VersionResource v = version();
  ASSERT_EQ(v.stringTables.count("080404b0"), 1u);
  const auto& strings = v.stringTables.at("080404b0");
  const std::map<std::string, std::string> expected = {
      {"FileDescription", QUORVEL_WINDOW_TITLE},
      {"ProductName", QUORVEL_PROGRAM_NAME},
      {"OriginalFilename", exePath.filename().string()},
      {"FileVersion", QUORVEL_VERSION},
      {"ProductVersion", QUORVEL_VERSION},
  };
  for (const auto& [name, value] : expected) {
    const auto it = strings.find(name);
    ASSERT_NE(it, strings.end()) << name;
    EXPECT_EQ(it->second, value) << name;
  }
}

}  // namespace
}  // namespace quorvel::exe_file

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fputs("usage: exe_file_tests QUORVEL_EXE [GoogleTest options]\n",
               stderr);
    return 2;
  }
  quorvel::exe_file::exePath = argv[1];
  return RUN_ALL_TESTS();
}

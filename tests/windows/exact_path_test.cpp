// Every path taken exactly: Win32 strips a trailing dot or space from each
// level, resolves "." and ".." and reads a bare "E:" as the current
// directory on drive E:. The layer hands Windows the \\?\ form instead.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/install_layout.h"
#include "platform/windows/handle.h"
#include "platform/windows/path.h"
#include "support/install_fixture.h"
#include "support/program_fixtures.h"
#include "support/survey_harness.h"
#include "support/windows/wine.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::contentOf;
using testing::Surveyed;
using testing::TempDir;
using testing::u8path;
using testing::utf8;

TEST(ExactPaths, EveryPathIsHandedToWindowsInTheExactForm) {
  const struct {
    const char* path;
    const wchar_t* exact;  // empty: cannot be named exactly
  } cases[] = {
      {"E:", L"\\\\?\\E:\\"},
      {"E:\\", L"\\\\?\\E:\\"},
      {"E:\\NaviOne", L"\\\\?\\E:\\NaviOne"},
      {"c:/卡/./x/../NaviOne", L"\\\\?\\c:\\卡\\NaviOne"},
      {"C:\\卡\\NaviOne.", L"\\\\?\\C:\\卡\\NaviOne."},
      {"C:\\卡\\NaviOne ", L"\\\\?\\C:\\卡\\NaviOne "},
      {"C:\\卡\\NaviOne.\\POI_DATA", L"\\\\?\\C:\\卡\\NaviOne.\\POI_DATA"},
      {"\\\\server\\share\\NaviOne", L"\\\\?\\UNC\\server\\share\\NaviOne"},
      {"\\\\server\\share", L"\\\\?\\UNC\\server\\share\\"},
      {"\\\\server\\share\\", L"\\\\?\\UNC\\server\\share\\"},
      {"E:NaviOne", L""},
      {"C:\\卡\\Navi?One", L""},
      {"C:\\a|b", L""},
      {"C:\\a:stream", L""},
      {"\\\\server", L""},
      {"\\\\?\\C:\\NaviOne", L""},
      {"C:\\\xff\xfe", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::systemPath(c.path), c.exact) << c.path;
  }
}

// What a directory's final path climbs to and no further: above a share's
// root lies the server, which cannot be opened.
TEST(ExactPaths, VolumeRootsOfFinalPaths) {
  const struct {
    const wchar_t* path;
    const wchar_t* root;
  } cases[] = {
      {L"\\\\?\\C:\\NaviOne", L"\\\\?\\C:\\"},
      {L"\\\\?\\C:\\", L"\\\\?\\C:\\"},
      {L"\\\\?\\UNC\\server\\share\\卡\\NaviOne",
       L"\\\\?\\UNC\\server\\share\\"},
      {L"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\server\\share\\"},
      {L"\\\\?\\Volume{1234}\\NaviOne", L"\\\\?\\Volume{1234}\\"},
      {L"C:\\NaviOne", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::volumeRootOf(c.path), c.root)
        << testing::utf8(fs::path(c.path));
  }
}

// NaviOne. or NaviOne  beside NaviOne, as another system may leave them on a
// card: the run moves only the chosen folder's files, or the survey refuses
// the folder as no install directory. Never the sibling's.
TEST(ExactPaths, TrailingDotOrSpaceSiblingIsNeverTaken) {
  for (const char* suffix : {".", " "}) {
    SCOPED_TRACE(std::string("suffix '") + suffix + "'");
    TempDir root;
    testing::build(root.path() / "NaviOne",
                   {testing::dated("NaviOne.dll", "2011-10-20 10:00"),
                    testing::withContent("POI_DATA/POI01.CLD", "sibling"),
                    testing::withContent("PT_DATA/pt010000.cld", "sibling")});
    const std::string chosen = root.str() + "\\NaviOne" + suffix;
    const std::string unixChosen =
        testing::unixPath(root.path()) + "/NaviOne" + suffix;
    if (!testing::underWine()) {
      GTEST_SKIP() << "makes the sibling from the Unix side (Wine only)";
    }
    ASSERT_TRUE(testing::runUnixScript(
        "mkdir -p '" + unixChosen + "/POI_DATA' '" + unixChosen +
            "/PT_DATA' && printf chosen > '" + unixChosen +
            "/POI_DATA/POI01.CLD' && printf chosen > '" + unixChosen +
            "/PT_DATA/pt010000.cld' && printf m > '" + unixChosen +
            "/NaviOne.dll.tmp' && touch -d 2011-10-20 '" + unixChosen +
            "/NaviOne.dll.tmp' && mv '" + unixChosen + "/NaviOne.dll.tmp' '" +
            unixChosen + "/NaviOne.dll'",
        fs::path(L"\\\\?\\" + u8path(chosen).wstring() + L"\\NaviOne.dll")));

    Surveyed app;
    app.start();
    app.survey(chosen);
    const fs::path backup = root.path() / u8path(catalogue::kBackupDirName);
    if (!app.desktop.messages.empty()) {
      EXPECT_EQ(app.desktop.messages,
                std::vector<testing::RecordedMessage>{
                    testing::plain(testing::kNotInstallDirectory)});
    } else {
      EXPECT_EQ(app.form().Label3.caption(), chosen);
      app.form().Check1[0].setValue(1);
      app.form().Command2.click();
      EXPECT_EQ(testing::filesWithContent(backup),
                (std::vector<std::pair<std::string, std::string>>{
                    {"POI_DATA/POI01.cld", "chosen"},
                    {"PT_DATA/pt010000.cld", "chosen"}}));
    }
    EXPECT_EQ(contentOf(root.path() / "NaviOne/POI_DATA/POI01.CLD"), "sibling");
    EXPECT_EQ(contentOf(root.path() / "NaviOne/PT_DATA/pt010000.cld"),
              "sibling");
  }
}

// An install directory at dir (in the \\?\ form, which Win32 takes as it
// is), its marker and POI_DATA\POI01.CLD holding text.
void makeInstallExactly(const std::wstring& dir, const std::string& text) {
  for (const std::wstring& level : {dir, dir + L"\\POI_DATA"}) {
    ASSERT_TRUE(CreateDirectoryW(level.c_str(), nullptr)) << GetLastError();
  }
  for (const wchar_t* name : {L"\\NaviOne.dll", L"\\POI_DATA\\POI01.CLD"}) {
    const platform::FileHandle h(CreateFileW((dir + name).c_str(),
                                             GENERIC_WRITE, 0, nullptr,
                                             CREATE_NEW, 0, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(h &&
                WriteFile(h.get(), text.data(), static_cast<DWORD>(text.size()),
                          &written, nullptr))
        << GetLastError();
  }
}

// The 8.3 short name of dir, "" when it has none of its own.
std::string shortNameOf(const fs::path& dir) {
  std::wstring name(32768, L'\0');
  name.resize(GetShortPathNameW(dir.c_str(), name.data(),
                                static_cast<DWORD>(name.size())));
  return name == dir.wstring() ? std::string() : utf8(fs::path(name));
}

// A folder named like a device with an extension beside one named like the
// device: Win32 reads C:\卡\NUL.txt as C:\卡\NUL (or as the device). Each
// chosen folder is surveyed and slimmed as itself, its sibling left alone,
// also when it is chosen through the short name of the folder above it:
// shown in its long form where the system gives one naming that folder,
// else as chosen.
TEST(ExactPaths, AFolderNamedLikeADeviceIsTakenAsItself) {
  std::string skipped;
  for (const bool throughShortName : {false, true}) {
    for (const auto& [chosen, sibling] :
         {std::pair{"NUL.txt", "NUL"}, std::pair{"NUL", "NUL.txt"}}) {
      SCOPED_TRACE(std::string(chosen) +
                   (throughShortName ? " through a short name" : ""));
      TempDir root;
      const fs::path parent = root.path() / "Navigation Card Folder";
      fs::create_directory(parent);
      const std::wstring exactParent = platform::systemPath(utf8(parent));
      for (const char* name : {"NUL", "NUL.txt"}) {
        makeInstallExactly(exactParent + L"\\" + u8path(name).wstring(), name);
      }
      const std::string longDir = utf8(parent) + "\\" + chosen;
      std::string mapDir = longDir;
      if (throughShortName) {
        const std::string shortParent = shortNameOf(parent);
        if (shortParent.empty()) {
          skipped = "this volume gives no short name";
          continue;
        }
        mapDir = shortParent + "\\" + chosen;
      }
      Surveyed app;
      app.start();
      app.survey(mapDir);
      ASSERT_TRUE(app.desktop.messages.empty())
          << app.desktop.messages.front().text;
      const std::string shown = app.form().Label3.caption();
      EXPECT_TRUE(shown == longDir || shown == mapDir) << shown;
      app.form().Check1[0].setValue(1);
      app.form().Command2.click();
      EXPECT_EQ(
          testing::filesWithContent(parent / u8path(catalogue::kBackupDirName)),
          (std::vector<std::pair<std::string, std::string>>{
              {"POI_DATA/POI01.cld", chosen}}));
      const std::wstring left = exactParent + L"\\" +
                                u8path(sibling).wstring() +
                                L"\\POI_DATA\\POI01.CLD";
      EXPECT_NE(GetFileAttributesW(left.c_str()), INVALID_FILE_ATTRIBUTES)
          << sibling << "'s own file was moved";
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace
}  // namespace quorvel

// Every path taken exactly: Win32 strips a trailing dot or space from each
// level, resolves "." and ".." and reads a bare "E:" as the current
// directory on drive E:. The layer hands Windows the \\?\ form instead.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/install_layout.h"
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

}  // namespace
}  // namespace quorvel

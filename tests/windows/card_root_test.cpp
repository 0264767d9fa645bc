// Install directories where users keep them: at the root of a card mapped
// as a drive, with the program kept inside and started there, and on a
// network share. The parent of X:\NaviOne is the text "X:", which Win32
// reads as the current directory on drive X:.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/install_layout.h"
#include "platform/path.h"
#include "platform/windows/path.h"
#include "platform/windows/text.h"
#include "support/fixture_platform.h"
#include "support/install_fixture.h"
#include "support/program_fixtures.h"
#include "support/survey_harness.h"
#include "support/windows/wine.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::kGoodInstall;
using testing::listFiles;
using testing::Surveyed;
using testing::u8path;

const std::vector<std::string> kMovedBeijing = {"POI_DATA/POI01.cld",
                                                "PT_DATA/pt010000.cld"};

// Surveys mapDir through 当前目录 with the program kept in it and working
// there, runs 北京, and checks the window and the backup beside mapDir.
void surveyAndRunFromInside(const std::string& mapDir,
                            const std::string& backupDir) {
  testing::WorkingDirectory inside(u8path(mapDir));
  Surveyed app;
  app.start(mapDir);
  ASSERT_TRUE(app.form().Check20.enabled());
  app.form().Check20.click();
  app.form().Command1.click();
  ASSERT_TRUE(app.desktop.messages.empty())
      << app.desktop.messages.front().text;
  EXPECT_EQ(app.form().Label3.caption(), mapDir);
  app.form().Check1[0].setValue(1);
  app.form().Command2.click();
  EXPECT_EQ(app.form().Label6.caption(), backupDir);
  EXPECT_EQ(listFiles(u8path(backupDir)), kMovedBeijing);
  EXPECT_FALSE(fs::exists(u8path(mapDir) / "POI_DATA/POI01.CLD"));
  ASSERT_EQ(app.desktop.messages.size(), 1u);
  EXPECT_EQ(app.desktop.messages[0].text.find("以下文件"), std::string::npos)
      << app.desktop.messages[0].text;
  EXPECT_NE(app.desktop.messages[0].text.find(backupDir), std::string::npos);
}

TEST(CardRoot, InstallDirectoryAtADriveRootWithTheProgramInside) {
  testing::MappedDrive card;
  const struct {
    std::string drive;  // "X:"
    std::string whyNot;
  } cases[] = {
      {card.root().substr(0, 2), card.whyNot()},
      {"C:", ""},
  };
  std::string skipped;
  for (const auto& c : cases) {
    if (!c.whyNot.empty()) {
      skipped += c.whyNot;
      continue;
    }
    SCOPED_TRACE(c.drive);
    const fs::path map = u8path(c.drive + "\\NaviOne");
    testing::build(map, kGoodInstall);
    surveyAndRunFromInside(
        c.drive + "\\NaviOne",
        platform::joinPath(c.drive, catalogue::kBackupDirName));
    testing::detail::removeTree(map);
    testing::detail::removeTree(
        u8path(platform::joinPath(c.drive, catalogue::kBackupDirName)));
  }
  if (!skipped.empty()) GTEST_SKIP() << "the mapped card: " << skipped;
}

// A path without a drive lies on the drive of the working directory, here a
// card mapped as X: with the program working in X:\elsewhere. The cancelled
// dialog's empty path makes the marker \NaviOne.dll, in the card's root:
// with one there, the root message ends the program. A path chosen as
// \NaviOne is X:\NaviOne, surveyed and slimmed there.
TEST(CardRoot, PathsWithoutADriveLieOnTheCurrentDrive) {
  testing::MappedDrive card;
  if (!card.whyNot().empty()) GTEST_SKIP() << card.whyNot();
  const std::string drive = card.root().substr(0, 2);
  testing::build(u8path(card.root()),
                 {testing::dated("NaviOne.dll", "2011-10-20 10:00"),
                  testing::dir("elsewhere")});
  testing::build(u8path(drive + "\\NaviOne"), kGoodInstall);
  testing::WorkingDirectory working(u8path(drive + "\\elsewhere"));
  EXPECT_EQ(platform::systemPath("\\NaviOne"),
            L"\\\\?\\" + platform::toWide(drive) + L"\\NaviOne");
  {
    Surveyed app;
    app.start();
    app.survey("");
    EXPECT_EQ(app.desktop.messages,
              (std::vector<testing::RecordedMessage>{
                  testing::warning("你取消了选择目录.."),
                  testing::plain(testing::kRootDirectory)}));
    EXPECT_EQ(app.desktop.endCount, 1);
  }
  Surveyed app;
  app.start();
  app.survey("\\NaviOne");
  ASSERT_TRUE(app.desktop.messages.empty())
      << app.desktop.messages.front().text;
  EXPECT_EQ(app.form().Label3.caption(), drive + "\\NaviOne");
  app.form().Check1[0].setValue(1);
  app.form().Command2.click();
  EXPECT_EQ(app.form().Label6.caption(),
            platform::joinPath(drive, catalogue::kBackupDirName));
  EXPECT_EQ(
      listFiles(u8path(platform::joinPath(drive, catalogue::kBackupDirName))),
      kMovedBeijing);
}

// The backup lands beside the install directory on the share; the check
// that it does not lie inside the install directory climbs no higher than
// the share's root.
TEST(CardRoot, InstallDirectoryOnANetworkShare) {
  testing::WineShare share;
  if (!share.whyNot().empty()) GTEST_SKIP() << share.whyNot();
  const std::string mapDir = share.root() + "\\NaviOne";
  testing::build(u8path(mapDir), kGoodInstall);
  Surveyed app;
  app.start();
  app.survey(mapDir);
  ASSERT_TRUE(app.desktop.messages.empty())
      << app.desktop.messages.front().text;
  app.form().Check1[0].setValue(1);
  app.form().Command2.click();
  const std::string backup =
      platform::joinPath(share.root(), catalogue::kBackupDirName);
  EXPECT_EQ(app.form().Label6.caption(), backup);
  EXPECT_EQ(listFiles(share.local() / u8path(catalogue::kBackupDirName)),
            kMovedBeijing);
  ASSERT_EQ(app.desktop.messages.size(), 1u);
  EXPECT_EQ(app.desktop.messages[0].text.find("以下文件"), std::string::npos)
      << app.desktop.messages[0].text;
}

// A mapped network drive's final path is the share's UNC form, climbed up
// to the share's root, never to the server above it.
TEST(CardRoot, InstallDirectoryOnAMappedNetworkDrive) {
  if (testing::underWine()) {
    GTEST_SKIP() << "Wine gives a share's final path as the Unix directory "
                    "behind it (\\\\?\\Z:\\...), never the \\\\?\\UNC\\ "
                    "form Windows gives, and maps no network drive";
  }
  // Windows: the administrative share of the system drive, mapped to a free
  // letter.
  testing::TempDir dir;
  const std::wstring local = dir.path().wstring();
  std::wstring remote = L"\\\\localhost\\" + local.substr(0, 1) + L"$";
  std::wstring letter;
  for (wchar_t l = L'Q'; l <= L'Y' && letter.empty(); ++l) {
    std::wstring name = std::wstring(1, l) + L":";
    NETRESOURCEW resource{};
    resource.dwType = RESOURCETYPE_DISK;
    resource.lpLocalName = name.data();
    resource.lpRemoteName = remote.data();
    if (WNetAddConnection2W(&resource, nullptr, nullptr, 0) == NO_ERROR) {
      letter = name;
    }
  }
  if (letter.empty()) GTEST_SKIP() << "cannot map \\\\localhost\\C$ here";
  const std::string mapDir =
      testing::utf8(letter + local.substr(2)) + "\\NaviOne";
  testing::build(u8path(mapDir), kGoodInstall);
  Surveyed app;
  app.start();
  app.survey(mapDir);
  app.form().Check1[0].setValue(1);
  app.form().Command2.click();
  EXPECT_EQ(listFiles(dir.path() / u8path(catalogue::kBackupDirName)),
            kMovedBeijing);
  WNetCancelConnection2W(letter.c_str(), 0, TRUE);
}

}  // namespace
}  // namespace quorvel

// Where a run works: on the directory the survey took stock of, through the
// path the user chose made absolute and clean, with the backup beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/native_file_system.h"
#include "platform/path.h"
#include "support/install_fixture.h"
#include "support/observed_file_system.h"
#include "support/survey_harness.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::dated;
using testing::Entry;
using testing::filesWithContent;
using testing::InstallFixture;
using testing::Surveyed;
using testing::withContent;
using Files = std::vector<std::pair<std::string, std::string>>;

const std::vector<Entry> kCard = {
    dated("NaviOne.dll", "2011-10-20 10:00"),
    withContent("POI_DATA/POI01.CLD", "poi"),
    withContent("POI_DATA/RDCRS01.cld", "rdcrs"),
    withContent("tatotblx.pak", "words"),
    withContent("NaviParamsFile/AddrParams.cld", "book")};

void tick(ui::Form1& f) {
  f.Check1[0].setValue(1);
  f.Check3.setValue(1);
  f.Check7.setValue(1);
}

TEST(CleanPath, MakesAbsoluteAndDropsEveryDotLevel) {
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"/", "/"},
      {"/media/card/NaviOne", "/media/card/NaviOne"},
      {"/media/card/NaviOne/", "/media/card/NaviOne"},
      {"/media/card/NaviOne/.", "/media/card/NaviOne"},
      {"/media/card/NaviOne/POI_DATA/..", "/media/card/NaviOne"},
      {"/media//card/./NaviOne", "/media/card/NaviOne"},
      {"/..", "/"},
      {"/media/..", "/"},
      {"NaviOne", "/home/\xb5\xd8/NaviOne"},
      {".", "/home/\xb5\xd8"},
      {"../x/./NaviOne", "/home/x/NaviOne"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::absoluteClean(c.path, "/home/\xb5\xd8"), c.expected)
        << c.path;
  }
}

// Answers that name the install directory in a roundabout way survey it
// under its clean path, and the run puts the backup beside it.
TEST(RunDirectory, RoundaboutAnswersPutTheBackupBesideTheInstallDirectory) {
  const char* suffixes[] = {"/.", "/POI_DATA/..", "/", "//./"};
  for (const char* suffix : suffixes) {
    SCOPED_TRACE(suffix);
    InstallFixture install(kCard);
    Surveyed app;
    app.start();
    app.survey(install.mapDir() + suffix);
    ASSERT_EQ(app.form().Label3.caption(), install.mapDir());
    tick(app.form());
    app.form().Command2.click();
    EXPECT_EQ(filesWithContent(install.backupPath()),
              (Files{{"NaviParamsFile/AddrParams.cld", "book"},
                     {"POI_DATA/POI01.cld", "poi"},
                     {"POI_DATA/RDCRS01.cld", "rdcrs"},
                     {"tatotblx.pak", "words"}}));
    EXPECT_EQ(fs::directory_iterator(install.mapPath() / "POI_DATA"),
              fs::directory_iterator());
  }
}

TEST(RunDirectory, RelativeAnswerIsTakenFromTheWorkingDirectory) {
  InstallFixture install(kCard);
  const fs::path was = fs::current_path();
  fs::current_path(install.parent());
  Surveyed app;
  app.start();
  app.survey("NaviOne");
  fs::current_path(was);
  EXPECT_EQ(app.form().Label3.caption(), install.mapDir());
  EXPECT_TRUE(app.form().Command2.enabled());
}

// MapDir reached through a link to a directory above it: its parent, where
// the backup would go, lies inside the install directory itself.
TEST(RunDirectory, NothingMovesWhenTheBackupWouldLieInsideTheInstallDirectory) {
  InstallFixture install(kCard);
  fs::create_directory(install.mapPath() / "sub");
  fs::create_directory_symlink(install.mapPath(),
                               install.mapPath() / "sub" / "Navi");
  const Files before = filesWithContent(install.mapPath());
  Surveyed app;
  app.start();
  app.survey((install.mapPath() / "sub" / "Navi").string());
  ASSERT_TRUE(app.form().Command2.enabled());
  tick(app.form());
  app.form().Command2.click();

  EXPECT_EQ(filesWithContent(install.mapPath()), before);
  EXPECT_FALSE(fs::exists(install.mapPath() / "sub" / "Tarix地图减肥备份"));
  ASSERT_EQ(app.desktop.messages.size(), 1u);
  const std::string& summary = app.desktop.messages.back().text;
  EXPECT_TRUE(summary.ends_with(
      "\n\n以下文件未能移到备份目录，仍在原处：\nPOI_DATA/POI01.CLD\n"
      "POI_DATA/RDCRS01.cld\ntatotblx.pak\n\n以下文件未能复制到备份目录：\n"
      "NaviParamsFile/AddrParams.cld"))
      << summary;
}

// The install directory, or the directory above it, replaced between the
// survey and the run: nothing anywhere is moved, the user is told to survey
// again, and the window is reset as after a failed survey.
TEST(RunDirectory, DirectoryReplacedAfterTheSurveyIsNeverWorkedOn) {
  const struct {
    const char* what;
    bool parent;  // else the install directory itself
    bool link;    // else removed
  } cases[] = {
      {"install directory swapped for a link", false, true},
      {"parent swapped for a link", true, true},
      {"install directory removed", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InstallFixture install(kCard);
    InstallFixture other(kCard);
    Surveyed app;
    app.start();
    app.survey(install.mapDir());
    ASSERT_TRUE(app.form().Command2.enabled());
    tick(app.form());

    const fs::path swapped =
        c.parent ? fs::path(install.parent()) / "card" : install.mapPath();
    const fs::path target =
        c.parent ? fs::path(other.parent()) : other.mapPath();
    const fs::path aside =
        fs::path(install.parent()).parent_path() /
        (fs::path(install.parent()).filename().string() + "-aside");
    fs::path mapDir = install.mapPath();
    if (c.parent) {
      // The chosen path runs through a link that can be turned elsewhere.
      fs::create_directory_symlink(install.parent(), swapped);
      mapDir = swapped / "NaviOne";
      app.survey(mapDir.string());
      ASSERT_TRUE(app.form().Command2.enabled());
      fs::remove(swapped);
    } else {
      fs::rename(install.mapPath(), aside);
    }
    if (c.link) fs::create_directory_symlink(target, swapped);
    const Files mine = filesWithContent(c.parent ? install.mapPath() : aside);
    const Files theirs = filesWithContent(other.mapPath());
    app.desktop.messages.clear();

    app.form().Command2.click();

    const std::vector<testing::RecordedMessage> told = {
        {"地图目录在选择之后已被更改或移走！请重新选择凯立德的安装目录，再执行"
         "减肥！",
         "Quorvel", platform::MessageIcon::Warning}};
    EXPECT_EQ(app.desktop.messages, told);
    EXPECT_EQ(filesWithContent(c.parent ? install.mapPath() : aside), mine);
    EXPECT_EQ(filesWithContent(other.mapPath()), theirs);
    EXPECT_FALSE(fs::exists(install.backupPath()));
    EXPECT_FALSE(fs::exists(other.backupPath()));
    EXPECT_TRUE(app.desktop.openedUrls.empty());
    EXPECT_EQ(app.form().Label3.caption(), testing::kStartLabel3);
    EXPECT_FALSE(app.form().Command2.enabled());
    EXPECT_FALSE(app.form().Check1[0].enabled());
    if (!c.parent) fs::remove_all(aside);
  }
}

// The chosen path runs through a link that is turned, during the run, to
// another card whose directory holds a link back to the install directory and
// a backup of its own. Turned before the run opens the parent, the run is
// refused; turned between its opening of the parent and of the install
// directory, the run works beside the directory surveyed. Either way the
// other card's backup is left alone.
TEST(RunDirectory, ParentTurnedBetweenTheRunsOpensIsNeverWorkedIn) {
  const struct {
    const char* what;
    int atPin;  // the run's pin (1: the parent, 2: the install directory)
  } cases[] = {{"before the parent is opened", 1},
               {"between the parent and the install directory", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InstallFixture install(kCard);
    testing::TempDir other;
    const fs::path theirBook =
        other.path() / "Tarix地图减肥备份/NaviParamsFile/AddrParams.cld";
    testing::build(other.path(),
                   {withContent("Tarix地图减肥备份/NaviParamsFile/"
                                "AddrParams.cld",
                                "their book"),
                    testing::symlink("NaviOne", install.mapDir())});
    const fs::path card = fs::path(install.parent()) / "card";
    fs::create_directory_symlink(install.parent(), card);

    auto native = platform::makeNativeFileSystem();
    auto observed = std::make_unique<testing::ObservedFileSystem>(*native);
    testing::ObservedFileSystem& seen = *observed;
    Surveyed app(std::move(observed));
    app.start();
    app.survey((card / "NaviOne").string());
    ASSERT_TRUE(app.form().Command2.enabled());
    tick(app.form());
    int pins = 0;
    seen.before = [&](std::string_view call, std::string_view) {
      if (call == "pinDirectory" && ++pins == c.atPin) {
        fs::remove(card);
        fs::create_directory_symlink(other.path(), card);
      }
    };
    const Files mine = filesWithContent(install.mapPath());
    app.desktop.messages.clear();
    app.form().Command2.click();

    EXPECT_EQ(testing::contentOf(theirBook), "their book");
    EXPECT_EQ(filesWithContent(other.path() / "Tarix地图减肥备份"),
              (Files{{"NaviParamsFile/AddrParams.cld", "their book"}}));
    ASSERT_EQ(app.desktop.messages.size(), 1u);
    if (c.atPin == 1) {
      EXPECT_EQ(app.desktop.messages[0].icon, platform::MessageIcon::Warning);
      EXPECT_EQ(filesWithContent(install.mapPath()), mine);
      EXPECT_FALSE(fs::exists(install.backupPath()));
    } else {
      EXPECT_EQ(filesWithContent(install.backupPath()),
                (Files{{"NaviParamsFile/AddrParams.cld", "book"},
                       {"POI_DATA/POI01.cld", "poi"},
                       {"POI_DATA/RDCRS01.cld", "rdcrs"},
                       {"tatotblx.pak", "words"}}));
    }
  }
}

// An install directory named like the backup directory would be its own
// backup: nothing is made in it, nothing moves within it, and the address
// book is never copied over itself (its inode, mode and links stay). Every
// present file asked for is named.
TEST(RunDirectory, InstallDirectoryOfTheBackupsNameIsNotItsOwnBackup) {
  InstallFixture install(kCard, "Tarix地图减肥备份");
  const fs::path book = install.mapPath() / "NaviParamsFile/AddrParams.cld";
  testing::TempDir outside;
  ASSERT_EQ(::link(book.c_str(), (outside.path() / "book").c_str()), 0);
  fs::permissions(book, fs::perms(0444));
  struct stat was {};
  ASSERT_EQ(::stat(book.c_str(), &was), 0);
  const Files before = filesWithContent(install.parent());

  Surveyed app;
  app.start();
  app.survey(install.mapDir());
  ASSERT_TRUE(app.form().Command2.enabled());
  tick(app.form());
  app.form().Command2.click();

  EXPECT_EQ(app.form().backupDir(), install.mapDir());
  EXPECT_EQ(filesWithContent(install.parent()), before);
  EXPECT_FALSE(fs::exists(install.mapPath() / "PT_DATA"));
  struct stat now {};
  ASSERT_EQ(::stat(book.c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(now.st_mode & 07777, 0444u);
  EXPECT_EQ(now.st_nlink, 2u);
  ASSERT_EQ(app.desktop.messages.size(), 1u);
  const std::string& summary = app.desktop.messages.back().text;
  EXPECT_TRUE(summary.ends_with(
      "\n\n以下文件未能移到备份目录，仍在原处：\nPOI_DATA/POI01.CLD\n"
      "POI_DATA/RDCRS01.cld\ntatotblx.pak\n\n以下文件未能复制到备份目录：\n"
      "NaviParamsFile/AddrParams.cld"))
      << summary;
}

}  // namespace
}  // namespace quorvel

// The survey up to the inventory: where the directory comes from, the
// install-directory test, the root-directory rule, and what the user sees
// when the card fails underneath.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/survey_harness.h"
#include "platform/native_file_system.h"
#include "support/install_fixture.h"
#include "support/mounts.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using platform::MessageIcon;
using testing::dated;
using testing::dir;
using testing::Entry;
using testing::file;
using testing::InstallFixture;
using testing::kDesignLabel8;
using testing::kNotInstallDirectory;
using testing::kStartLabel3;
using testing::RecordedMessage;
using testing::selectedEdition;
using testing::Surveyed;
using testing::symlink;

constexpr const char* kRootDirectory =
    "本工具不支持地图文件在根目录的方式！请建立一个目录将地图文件放置其中，"
    "再运行本工具！";

RecordedMessage plain(const char* text) {
  return {text, "Quorvel", MessageIcon::None};
}
RecordedMessage warning(const char* text) {
  return {text, "Quorvel", MessageIcon::Warning};
}

// Province rows, transit rows and the run button as the reset leaves them.
void expectReset(ui::Form1& form) {
  for (int i = 0; i < 32; ++i) {
    EXPECT_FALSE(form.Check1[i].enabled()) << i;
    EXPECT_FALSE(form.Check4[i].enabled()) << i;
  }
  EXPECT_FALSE(form.Check6.enabled());
  EXPECT_FALSE(form.Command2.enabled());
}

const std::vector<Entry> kGoodInstall = {
    dated("NaviOne.dll", "2011-10-20 10:00"), file("POI_DATA/POI01.CLD", 10),
    file("PT_DATA/pt010000.cld"), file("NAVIIMG01.CLD")};

TEST(SurveyValidation, RefusesWhatIsNotAnInstallDirectory) {
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    const char* chosen;  // below the fixture's directory
  };
  const std::vector<Case> cases = {
      {"no marker", {file("POI_DATA/POI01.CLD"), file("NaviOne.dl")}, ""},
      {"marker is a directory", {dir("NaviOne.dll/x")}, ""},
      {"marker is a link to a file",
       {file("real.dll"), symlink("NaviOne.dll", "real.dll")},
       ""},
      {"marker only further down", {file("sub/NaviOne.dll")}, ""},
      {"directory that does not exist", {}, "/gone"},
      // The toolkit turned undecodable bytes of the name into U+FFFD: the
      // answer names another directory, or none, and is never taken.
      {"a name the toolkit could not decode",
       {file("\xEF\xBF\xBD/NaviOne.dll")},
       "/\xEF\xBF\xBD"},
      {"a path that does not exist as given",
       {file("NaviOne.dll"), file("POI_DATA/POI01.CLD")},
       "/missing/.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallFixture good(kGoodInstall, "good");
    InstallFixture wrong(c.entries);
    Surveyed app;
    app.start();
    ui::Form1& form = app.form();
    app.survey(good.mapDir());
    form.Check1[0].click();
    const std::string label8 = form.Label8.caption();

    app.survey(wrong.mapDir() + c.chosen);

    EXPECT_EQ(app.desktop.messages,
              std::vector<RecordedMessage>{plain(kNotInstallDirectory)});
    EXPECT_EQ(form.Label3.caption(), kNotInstallDirectory);
    expectReset(form);
    EXPECT_TRUE(form.Check1[0].ticked());
    // What the earlier survey left beyond the reset stays.
    EXPECT_EQ(form.Label8.caption(), label8);
    EXPECT_EQ(selectedEdition(form), 2);
    EXPECT_TRUE(form.Check2[0].enabled());
    EXPECT_EQ(app.desktop.endCount, 0);
    EXPECT_EQ(app.busyAtMessages, std::vector<int>{0});
  }
}

TEST(SurveyValidation, CancelShowsBothMessages) {
  if (fs::exists("/NaviOne.dll")) {
    GTEST_SKIP() << "/NaviOne.dll exists, so a cancel surveys the root";
  }
  Surveyed app;
  app.start();
  app.survey("");
  EXPECT_EQ(app.desktop.browsePrompts,
            std::vector<std::string>{"请选择一个目录."});
  EXPECT_EQ(app.desktop.messages,
            (std::vector<RecordedMessage>{warning("你取消了选择目录.."),
                                          plain(kNotInstallDirectory)}));
  EXPECT_EQ(app.form().Label3.caption(), kNotInstallDirectory);
  EXPECT_EQ(app.form().Label8.caption(), kDesignLabel8);
  expectReset(app.form());
  EXPECT_EQ(app.busyAtMessages, (std::vector<int>{0, 0}));
}

TEST(SurveyValidation, CurrentDirectoryBoxUsesTheProgramsDirectory) {
  InstallFixture install(kGoodInstall);
  Surveyed app;
  app.start(install.mapDir());
  ui::Form1& form = app.form();
  ASSERT_TRUE(form.Check20.enabled());
  form.Check20.click();

  form.Command1.click();  // no dialog: the fake fails the test if one opens
  EXPECT_TRUE(app.desktop.browsePrompts.empty());
  EXPECT_TRUE(app.desktop.messages.empty());
  EXPECT_EQ(form.Label3.caption(), install.mapDir());
  EXPECT_TRUE(form.Command2.enabled());

  // The marker goes: the reset disables the box, the tick stays, and the
  // program's directory is still the one surveyed.
  fs::remove(install.mapPath() / "NaviOne.dll");
  form.Command1.click();
  EXPECT_FALSE(form.Check20.enabled());
  EXPECT_TRUE(form.Check20.ticked());
  EXPECT_TRUE(app.desktop.browsePrompts.empty());
  EXPECT_EQ(app.desktop.messages,
            std::vector<RecordedMessage>{plain(kNotInstallDirectory)});
  expectReset(form);
}

TEST(SurveyValidation, RootOfAMountedFileSystemEndsTheProgram) {
  testing::Tmpfs card("1m");
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  testing::build(card.dir(), kGoodInstall);
  testing::build(fs::path(card.dir()) / "NaviOne", kGoodInstall);

  for (const bool useProgramDir : {false, true}) {
    SCOPED_TRACE(useProgramDir ? "current directory" : "dialog");
    Surveyed app;
    app.start(card.dir());
    ui::Form1& form = app.form();
    if (useProgramDir) {
      form.Check20.click();
      form.Command1.click();
    } else {
      app.survey(card.dir());
    }
    EXPECT_EQ(app.desktop.messages,
              std::vector<RecordedMessage>{plain(kRootDirectory)});
    EXPECT_EQ(app.desktop.endCount, 1);
    EXPECT_EQ(form.Label3.caption(), card.dir());
    // Ended straight after the message: nothing of the survey's later steps.
    EXPECT_EQ(form.Label8.caption(), kDesignLabel8);
    EXPECT_EQ(selectedEdition(form), 0);
    expectReset(form);
    EXPECT_FALSE(form.Check2[0].enabled());
  }

  // A directory on the same card is fine.
  Surveyed app;
  app.start();
  app.survey(card.dir() + "/NaviOne");
  EXPECT_TRUE(app.desktop.messages.empty());
  EXPECT_EQ(app.desktop.endCount, 0);
  EXPECT_TRUE(app.form().Check1[0].enabled());
}

// The real file system, with a step of our own run just before a service:
// the card changes under the survey.
class InterferingFileSystem : public platform::FileSystem {
 public:
  std::function<void()> beforeTreeSize;
  std::function<void()> beforeModifiedDate;

  bool isOrdinaryFile(std::string_view d, std::string_view r) override {
    return real_->isOrdinaryFile(d, r);
  }
  bool hasEntryWithPrefix(std::string_view d, std::string_view p) override {
    return real_->hasEntryWithPrefix(d, p);
  }
  std::optional<platform::LocalDate> modifiedDate(std::string_view d,
                                                  std::string_view r) override {
    if (beforeModifiedDate) beforeModifiedDate();
    return real_->modifiedDate(d, r);
  }
  std::optional<std::uint64_t> treeSize(std::string_view d) override {
    if (beforeTreeSize) beforeTreeSize();
    return real_->treeSize(d);
  }
  bool createDirectory(std::string_view d, std::string_view n,
                       platform::LinkPolicy policy) override {
    return real_->createDirectory(d, n, policy);
  }
  bool clearAttributes(std::string_view d, std::string_view r) override {
    return real_->clearAttributes(d, r);
  }
  platform::MoveResult moveNoReplace(std::string_view f, std::string_view t,
                                     std::string_view r) override {
    return real_->moveNoReplace(f, t, r);
  }
  platform::CopyResult copyReplacing(std::string_view f, std::string_view t,
                                     std::string_view r) override {
    return real_->copyReplacing(f, t, r);
  }
  bool isRootDirectory(std::string_view d) override {
    return real_->isRootDirectory(d);
  }
  std::vector<std::string> ordinaryFilesNamed(std::string_view d,
                                              std::string_view r) override {
    return real_->ordinaryFilesNamed(d, r);
  }
  std::optional<platform::DirectoryId> directoryId(
      std::string_view d) override {
    return real_->directoryId(d);
  }
  std::optional<platform::DirectoryId> pinDirectory(
      std::string_view d) override {
    return real_->pinDirectory(d);
  }
  void unpinDirectories() override { real_->unpinDirectories(); }
  bool liesWithin(std::string_view d, const platform::DirectoryId& a) override {
    return real_->liesWithin(d, a);
  }
  void openListingCache() override { real_->openListingCache(); }
  void closeListingCache() override { real_->closeListingCache(); }

 private:
  std::unique_ptr<platform::FileSystem> real_ =
      platform::makeNativeFileSystem();
};

TEST(SurveyValidation, CardFailingMidSurveyLeavesTheWindowReset) {
  struct Case {
    const char* name;
    bool atTreeSize;  // else at the marker's date
    const char* message;
  };
  const std::vector<Case> cases = {
      {"directory gone before the size walk", true,
       "无法读取地图目录！请检查存储卡是否连接正常，再重新选择凯立德的安装目录"
       "！"},
      {"marker gone before its date is read", false,
       "无法读取NaviOne.dll的修改日期！请检查存储卡是否连接正常，再重新选择凯立"
       "德的安装目录！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallFixture install(kGoodInstall);
    auto owned = std::make_unique<InterferingFileSystem>();
    InterferingFileSystem& card = *owned;
    Surveyed app(std::move(owned));
    app.start();
    (c.atTreeSize ? card.beforeTreeSize : card.beforeModifiedDate) = [&] {
      if (c.atTreeSize) {
        fs::remove_all(install.mapPath());
      } else {
        fs::remove(install.mapPath() / "NaviOne.dll");
      }
    };

    app.survey(install.mapDir());

    EXPECT_EQ(app.desktop.messages,
              std::vector<RecordedMessage>{warning(c.message)});
    EXPECT_EQ(app.form().Label3.caption(), kStartLabel3);
    EXPECT_EQ(app.form().Label8.caption(), kDesignLabel8);
    EXPECT_EQ(selectedEdition(app.form()), 0);
    expectReset(app.form());
    EXPECT_FALSE(app.form().Check2[0].enabled());
    EXPECT_EQ(app.desktop.endCount, 0);
    EXPECT_EQ(app.busyAtMessages, std::vector<int>{0});
  }
}

TEST(SurveyValidation, BusyWhileTheDirectoryIsWalked) {
  InstallFixture install(kGoodInstall);
  auto owned = std::make_unique<InterferingFileSystem>();
  InterferingFileSystem& card = *owned;
  Surveyed app(std::move(owned));
  app.start();
  int busyDuringWalk = -1;
  card.beforeTreeSize = [&] { busyDuringWalk = app.desktop.busyDepth; };
  app.survey(install.mapDir());
  EXPECT_EQ(busyDuringWalk, 1);
  EXPECT_EQ(app.desktop.busyDepth, 0);
  EXPECT_EQ(app.desktop.busyCount, 1);
}

}  // namespace
}  // namespace quorvel

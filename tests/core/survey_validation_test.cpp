// The survey up to the inventory: where the directory comes from, the
// install-directory test, the root-directory rule, and what the user sees
// when the card fails underneath.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/native_file_system.h"
#include "support/install_fixture.h"
#include "support/survey_harness.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using platform::MessageIcon;
using testing::dated;
using testing::dir;
using testing::Entry;
using testing::expectReset;
using testing::file;
using testing::InstallFixture;
using testing::kDesignLabel8;
using testing::kGoodInstall;
using testing::kNotInstallDirectory;
using testing::kRootDirectory;
using testing::kStartLabel3;
using testing::plain;
using testing::RecordedMessage;
using testing::selectedEdition;
using testing::Surveyed;
using testing::symlink;
using testing::warning;

// Each case surveys a good directory first and then the wrong one, so the test sees both what a
// refusal clears and what it leaves alone.
TEST(SurveyValidation, RefusesWhatIsNotAnInstallDirectory) {
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    // Appended to the directory's path as it stands, so it brings its own slash: "/gone" names a
    // missing child, and an empty text surveys the fixture's directory itself.
    const char* chosen;  // below the fixture's directory
  };
  // The first case has province data and a name one letter short of the marker: neither may stand
  // in for it. The others have the right name in the wrong form or place, or a path that does not
  // lead to a directory.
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
#ifndef _WIN32
      // Windows resolves ".." by the name alone: there missing\.. is the
      // directory itself.
      {"a path that does not exist as given",
       {file("NaviOne.dll"), file("POI_DATA/POI01.CLD")},
       "/missing/.."},
#endif
  };
  testing::CaseSkips skips;
  for (const Case& c : cases) {
    if (skips.skip(c.name, c.entries)) continue;
    SCOPED_TRACE(c.name);
    // The two fixtures exist at the same time, so this one gets a name of its own.
    InstallFixture good(kGoodInstall, "good");
    InstallFixture wrong(c.entries);
    Surveyed app;
    app.start();
    ui::Form1& form = app.form();
    // Fills the window with enabled rows, an edition and a size; on a fresh window the checks for
    // a reset would pass without one.
    app.survey(good.mapDir());
    form.Check1[0].click();
    // Taken before the refusal, since the text holds a size that is easier to save than to spell
    // out.
    const std::string label8 = form.Label8.caption();

    app.survey(wrong.mapDir() + c.chosen);

    // Comparing the whole list also proves that the good survey showed no message and the refusal
    // showed just one.
    EXPECT_EQ(app.desktop.messages,
              std::vector<RecordedMessage>{plain(kNotInstallDirectory)});
    EXPECT_EQ(form.Label3.caption(), kNotInstallDirectory);
    expectReset(form);
    EXPECT_TRUE(form.Check1[0].ticked());
    // What the earlier survey left beyond the reset stays.
    EXPECT_EQ(form.Label8.caption(), label8);
    EXPECT_EQ(selectedEdition(form), 2);
    // The reset does not reach the resolution rows, so this one stays enabled from the good
    // survey.
    EXPECT_TRUE(form.Check2[0].enabled());
    EXPECT_EQ(app.desktop.endCount, 0);
    // One entry for each message, holding the busy depth at that moment: the busy state has to end
    // before the user is asked to read anything.
    EXPECT_EQ(app.busyAtMessages, std::vector<int>{0});
  }
  if (!skips.empty()) GTEST_SKIP() << skips.why();
}

// A cancel does not stop the survey. It goes on with an empty directory, which then fails the
// install-directory test, hence two messages.
TEST(SurveyValidation, CancelShowsBothMessages) {
  // With an empty directory the marker is looked for at the root, so a file there would turn the
  // refusal into a real survey.
  if (fs::exists("/NaviOne.dll")) {
    GTEST_SKIP() << "/NaviOne.dll exists, so a cancel surveys the root";
  }
  Surveyed app;
  app.start();
  // The empty text is what the folder dialog gives back on a cancel.
  app.survey("");
  EXPECT_EQ(app.desktop.browsePrompts,
            std::vector<std::string>{"请选择一个目录."});
  // Order matters: the warning about the cancel comes first, then the refusal that follows from
  // it.
  EXPECT_EQ(app.desktop.messages,
            (std::vector<RecordedMessage>{warning("你取消了选择目录.."),
                                          plain(kNotInstallDirectory)}));
  EXPECT_EQ(app.form().Label3.caption(), kNotInstallDirectory);
  // No survey has succeeded in this program, so the text from the design is still there, unlike
  // after a refusal that follows a good survey.
  EXPECT_EQ(app.form().Label8.caption(), kDesignLabel8);
  expectReset(app.form());
  EXPECT_EQ(app.busyAtMessages, (std::vector<int>{0, 0}));
}

// Runs the button twice with the box ticked, first with the marker in place and then without it,
// to show that the tick alone decides where the directory comes from.
TEST(SurveyValidation, CurrentDirectoryBoxUsesTheProgramsDirectory) {
  InstallFixture install(kGoodInstall);
  Surveyed app;
  // Makes the install directory the program's own, which is what the box stands for.
  app.start(install.mapDir());
  ui::Form1& form = app.form();
  // The click below has to land on an enabled box, or the rest would test the dialog instead.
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
  // No new click on the box: the tick from before must still be honoured.
  form.Command1.click();
  EXPECT_FALSE(form.Check20.enabled());
  EXPECT_TRUE(form.Check20.ticked());
  // Still empty after two surveys, so the disabled box did not send the second one to the dialog.
  EXPECT_TRUE(app.desktop.browsePrompts.empty());
  EXPECT_EQ(app.desktop.messages,
            std::vector<RecordedMessage>{plain(kNotInstallDirectory)});
  expectReset(form);
}

// The real file system, with a step of our own run just before a service:
// the card changes under the survey.
class InterferingFileSystem : public platform::FileSystem {
 public:
  // An empty hook is skipped. A hook that is set runs on every call of its service, not just the
  // first, so it must bear being repeated.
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
    // The hook runs before the call is passed on, so the real file system meets the changed card
    // and fails by itself; no answer is made up here.
    if (beforeModifiedDate) beforeModifiedDate();
    return real_->modifiedDate(d, r);
  }
  std::optional<std::uint64_t> treeSize(std::string_view d) override {
    // Same order as for the date: change the card first, then let the real walk find it changed.
    if (beforeTreeSize) beforeTreeSize();
    return real_->treeSize(d);
  }
  std::optional<std::uint64_t> fileSize(std::string_view d,
                                        std::string_view r) override {
    return real_->fileSize(d, r);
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
  std::unique_ptr<platform::HeldDirectory> holdDirectory(
      std::string_view d) override {
    return real_->holdDirectory(d);
  }
  std::optional<bool> liesWithin(std::string_view d,
                                 const platform::DirectoryId& a) override {
    return real_->liesWithin(d, a);
  }
  platform::DirectoryLook lookInto(std::string_view d,
                                   std::string_view r) override {
    return real_->lookInto(d, r);
  }
  bool linkedInBoth(std::string_view f, std::string_view t,
                    std::string_view r) override {
    return real_->linkedInBoth(f, t, r);
  }
  std::optional<std::uint64_t> volumeOf(std::string_view d,
                                        std::string_view r) override {
    return real_->volumeOf(d, r);
  }
  // The failure state also comes from the real file system, so a failure caused by a hook is
  // reported just as one from a real card would be.
  bool lookupFailed() override { return real_->lookupFailed(); }
  std::optional<std::string> failedLookupPath() override {
    return real_->failedLookupPath();
  }
  bool failedLookupInUse() override { return real_->failedLookupInUse(); }
  void openListingCache() override { real_->openListingCache(); }
  void closeListingCache() override { real_->closeListingCache(); }

 private:
  // Owned here, so a test can hand the whole object to the program without keeping anything else
  // alive.
  std::unique_ptr<platform::FileSystem> real_ =
      platform::makeNativeFileSystem();
};

// The directory passes the install-directory test and is then damaged, so the survey has to give
// up halfway. The window must look as it did at the start, with a warning that tells which reading
// failed.
TEST(SurveyValidation, CardFailingMidSurveyLeavesTheWindowReset) {
  struct Case {
    const char* name;
    // Chooses both the hook and the damage: the whole directory before the walk, or just the
    // marker before its date is read.
    bool atTreeSize;  // else at the marker's date
    const char* message;
  };
  const std::vector<Case> cases = {
#ifndef _WIN32
      // On Windows the surveyed directory is held open and cannot go.
      {"directory gone before the size walk", true,
       "无法读取地图目录！请检查存储卡是否连接正常，再重新选择凯立德的安装目录"
       "！"},
#endif
      {"marker gone before its date is read", false,
       "无法读取NaviOne.dll的修改日期！请检查存储卡是否连接正常，再重新选择凯立"
       "德的安装目录！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallFixture install(kGoodInstall);
    auto owned = std::make_unique<InterferingFileSystem>();
    // Taken before the pointer is moved. The move hands over ownership but leaves the object where
    // it is, so the reference stays good while the program lives.
    InterferingFileSystem& card = *owned;
    Surveyed app(std::move(owned));
    app.start();
    (c.atTreeSize ? card.beforeTreeSize : card.beforeModifiedDate) = [&] {
      // The hook captures by reference; the case and the fixture both outlive the program that
      // calls it.
      if (c.atTreeSize) {
        fs::remove_all(install.mapPath());
      } else {
        // Removing a file that is already gone is no error for fs::remove, so a second call of the
        // hook does no harm.
        fs::remove(install.mapPath() / "NaviOne.dll");
      }
    };

    app.survey(install.mapDir());

    EXPECT_EQ(app.desktop.messages,
              std::vector<RecordedMessage>{warning(c.message)});
    // Back to the opening text, whereas a refused directory leaves the refusal itself in this
    // label.
    EXPECT_EQ(app.form().Label3.caption(), kStartLabel3);
    EXPECT_EQ(app.form().Label8.caption(), kDesignLabel8);
    // No option may be selected, because an edition guessed from a half-read directory would look
    // like a finding.
    EXPECT_EQ(selectedEdition(app.form()), 0);
    expectReset(app.form());
    // No earlier survey enabled this row here, so it must still be disabled; the refusal test
    // expects the opposite after a good survey.
    EXPECT_FALSE(app.form().Check2[0].enabled());
    EXPECT_EQ(app.desktop.endCount, 0);
    EXPECT_EQ(app.busyAtMessages, std::vector<int>{0});
  }
}

// Looks at the busy state from inside the walk, the one moment when it can be seen from outside
// the survey.
TEST(SurveyValidation, BusyWhileTheDirectoryIsWalked) {
  InstallFixture install(kGoodInstall);
  auto owned = std::make_unique<InterferingFileSystem>();
  InterferingFileSystem& card = *owned;
  Surveyed app(std::move(owned));
  app.start();
  // Starts at a depth that cannot occur, so a walk that never ran is not mistaken for one that ran
  // while not busy.
  int busyDuringWalk = -1;
  card.beforeTreeSize = [&] { busyDuringWalk = app.desktop.busyDepth; };
  app.survey(install.mapDir());
  EXPECT_EQ(busyDuringWalk, 1);
  // Back at zero, so what was entered was also left; a depth that stayed up would keep the program
  // looking busy after the survey.
  EXPECT_EQ(app.desktop.busyDepth, 0);
  // One busy period covers the survey, rather than several short ones.
  EXPECT_EQ(app.desktop.busyCount, 1);
}

}  // namespace
}  // namespace quorvel

// The survey of the root of a mounted file system (POSIX: the root rule
// there is the mount point, not a short path).
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/install_fixture.h"
#include "support/posix/mounts.h"
#include "support/survey_harness.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::expectReset;
using testing::kDesignLabel8;
using testing::kGoodInstall;
using testing::kRootDirectory;
using testing::plain;
using testing::RecordedMessage;
using testing::selectedEdition;
using testing::Surveyed;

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

}  // namespace
}  // namespace quorvel

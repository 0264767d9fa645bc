// Where the card sits between the survey and the run: below a folder that
// may be passed but not listed, mounted again in the same place, and let go
// once the run is over.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/install_fixture.h"
#include "support/posix/mounts.h"
#include "support/posix/unprivileged.h"
#include "support/survey_harness.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::filesWithContent;
using testing::withContent;
using Files = std::vector<std::pair<std::string, std::string>>;

const std::vector<testing::Entry> kCard = {
    testing::dated("NaviOne/NaviOne.dll", "2011-10-20 10:00"),
    withContent("NaviOne/POI_DATA/POI01.cld", "poi")};

// Surveys mapDir, ticks the first province and runs: the summary, or the
// warning shown instead.
std::string surveyAndRun(
    const std::string& mapDir, const std::function<void()>& between = [] {}) {
  testing::Surveyed app;
  app.start();
  app.survey(mapDir);
  if (!app.form().Command2.enabled()) return "not surveyed";
  app.form().Check1[0].setValue(1);
  between();
  app.desktop.messages.clear();
  app.form().Command2.click();
  return app.desktop.messages.empty() ? "" : app.desktop.messages.back().text;
}

// A card's mount point below a folder of another owner with mode 0711, as
// /media/USER often is: passing it needs only search permission.
TEST(RunPlace, AFolderAboveThatMayBePassedButNotListedLetsTheRunWork) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the card to nobody";
  testing::TempDir above;
  const fs::path card = above.path() / "card";
  testing::build(card, kCard);
  for (const fs::path& p :
       {card, card / "NaviOne", card / "NaviOne/NaviOne.dll",
        card / "NaviOne/POI_DATA", card / "NaviOne/POI_DATA/POI01.cld"}) {
    ASSERT_EQ(
        lchown(p.c_str(), testing::kUnprivilegedId, testing::kUnprivilegedId),
        0);
  }
  fs::permissions(above.path(), fs::perms(0711));

  const auto told = testing::runUnprivileged(
      [&] { return surveyAndRun((card / "NaviOne").string()); });
  ASSERT_TRUE(told) << "could not run as uid " << testing::kUnprivilegedId;
  EXPECT_TRUE(told->starts_with("减肥修改完成后约有")) << *told;
  EXPECT_EQ(told->find("以下"), std::string::npos) << *told;
  EXPECT_EQ(filesWithContent(card / "Tarix地图减肥备份"),
            (Files{{"POI_DATA/POI01.cld", "poi"}}));
}

// The same directory mounted again where the surveyed one was has the same
// device and inode, as a fresh card in the same reader can: it is never
// taken for the directory surveyed.
TEST(RunPlace, ACardMountedAgainInTheSamePlaceIsNotTheSurveyedOne) {
  testing::TempDir source;
  testing::TempDir place;
  testing::build(source.path(), kCard);
  if (mount(source.str().c_str(), place.str().c_str(), nullptr, MS_BIND,
            nullptr) != 0) {
    GTEST_SKIP() << "cannot bind-mount: " << std::strerror(errno)
                 << (geteuid() ? " (needs root)" : "");
  }
  const auto before = filesWithContent(source.path());
  bool remounted = false;
  const std::string told =
      surveyAndRun((place.path() / "NaviOne").string(), [&] {
        umount2(place.str().c_str(), MNT_DETACH);
        remounted = mount(source.str().c_str(), place.str().c_str(), nullptr,
                          MS_BIND, nullptr) == 0;
      });
  umount2(place.str().c_str(), MNT_DETACH);
  ASSERT_TRUE(remounted);

  EXPECT_EQ(told,
            "地图目录在选择之后已被更改或移走！请重新选择凯立德的安装目录，"
            "再执行减肥！");
  EXPECT_EQ(filesWithContent(source.path()), before);
}

// The survey holds the install directory, so the card stays busy until the
// run; after it the card can be unmounted at once.
TEST(RunPlace, TheCardIsLetGoWhenTheRunEnds) {
  testing::ExfatCard card;
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  testing::build(card.dir(), kCard);
  int busyBetween = 0;
  const std::string told = surveyAndRun(card.dir() + "/NaviOne", [&] {
    busyBetween = umount2(card.dir().c_str(), 0) == 0 ? 0 : errno;
  });
  EXPECT_EQ(busyBetween, EBUSY);
  EXPECT_TRUE(told.starts_with("减肥修改完成后约有")) << told;
  EXPECT_EQ(umount2(card.dir().c_str(), 0), 0) << std::strerror(errno);
}

}  // namespace
}  // namespace quorvel

// The file-system services on the file systems of real cards: exFAT and
// FAT32 images through FUSE, and a write-protected card.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/ascii_case.h"
#include "platform/native_file_system.h"
#include "support/install_fixture.h"
#include "support/posix/mounts.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
constexpr auto kMayBeLink = platform::LinkPolicy::MayBeLink;
using platform::CopyResult;
using platform::MoveResult;
using testing::contentOf;
using testing::dir;
using testing::Entry;
using testing::file;
using testing::listFiles;
using testing::withContent;

// What the card answers to an atomic no-replace rename, for the log: where
// it refuses the flag the move takes its fallback.
std::string noReplaceAnswer(const std::string& dir) {
  const std::string from = dir + "/probe.a";
  close(open(from.c_str(), O_CREAT | O_WRONLY, 0666));
  const int r = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD,
                          (dir + "/probe.b").c_str(), RENAME_NOREPLACE);
  // The error text is taken before the clean-up below, whose calls may change errno.
  const std::string answer = r == 0 ? "accepted" : std::strerror(errno);
  unlink(from.c_str());
  // The probe is under one name or the other, depending on the answer. Removing both leaves the
  // card empty for the test.
  unlink((dir + "/probe.b").c_str());
  return answer;
}

// A card with an install directory and its backup directory beside it.
template <typename Card>
class CardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip also returns from SetUp, so the probe does not run, and the test body is left out
    // where no card can be mounted.
    if (!card_.mounted()) GTEST_SKIP() << card_.whyNot();
    ::testing::Test::RecordProperty("renameat2_noreplace",
                                    noReplaceAnswer(card_.dir()));
  }
  std::string mapDir() const { return card_.dir() + "/NaviOne"; }
  std::string backupDir() const { return card_.dir() + "/Backup"; }

  // Declared before fs_ and so destroyed after it: the card outlives the service that works on it.
  Card card_;
  std::unique_ptr<platform::FileSystem> fs_ = platform::makeNativeFileSystem();
};

using Cards = ::testing::Types<testing::ExfatCard, testing::Fat32Card>;
// Each TYPED_TEST on this suite runs once for every card type in Cards, with a new fixture and
// card each time.
TYPED_TEST_SUITE(CardTest, Cards);

// A daemon that stops answering holds whatever waits on its card, beyond the
// reach of a signal to the test. Past the card's time limit the daemon is
// ended and the card let go: the wait fails instead of lasting.
template <typename Card>
class HungCardTest : public ::testing::Test {};
TYPED_TEST_SUITE(HungCardTest, Cards);

TYPED_TEST(HungCardTest, PastItsTimeTheDaemonIsEndedAndTheCardLetGo) {
  TypeParam card(std::chrono::seconds(1));
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  // kill takes 0 or a negative number as a group of processes, so the test must stop here unless
  // it has a real process id.
  ASSERT_GT(card.daemon(), 0);
  ASSERT_EQ(kill(card.daemon(), SIGSTOP), 0);
  struct stat st {};
  // Nothing made this name on the card, so -1 is right both for a wait cut short and for an
  // answer; letGo below tells whether the card was released.
  EXPECT_EQ(stat((card.dir() + "/NaviOne").c_str(), &st), -1);
  // The wait may end before the card is let go (an answer the kernel kept),
  // but a stopped daemon never lets it go by itself.
  const auto letGo = [&] {
    // A mounted card has another device number than the directory above it. Once it is unmounted,
    // both paths lie on the same device. Both calls must succeed, as a mount whose daemon has died
    // answers stat with an error.
    struct stat mountPoint {};
    struct stat parent {};
    return stat(card.dir().c_str(), &mountPoint) == 0 &&
           stat((card.dir() + "/..").c_str(), &parent) == 0 &&
           mountPoint.st_dev == parent.st_dev;
  };
  // At most 100 sleeps of 100 ms, about ten seconds, and none once the card is gone.
  for (int i = 0; i < 100 && !letGo(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(letGo()) << "still mounted";
}

TYPED_TEST(CardTest, MovesAFileUnderTheGivenName) {
  // Both passes share one card, so each removes its two trees at the end and the next starts
  // without leftovers.
  for (const bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "with the listing cache" : "without a cache");
    // The file is stored as poi01.cld but moved as POI01.cld. The lookup must ignore case, and the
    // backup must take the spelling that was asked for.
    testing::build(this->mapDir(), {withContent("POI_DATA/poi01.cld", "map")});
    testing::build(this->backupDir(), {dir("POI_DATA")});
    if (cached) this->fs_->openListingCache();
    EXPECT_EQ(this->fs_->moveNoReplace(this->mapDir(), this->backupDir(),
                                       "POI_DATA/POI01.cld"),
              MoveResult::Moved);
    // Asked while the cache is still open, so in the cached pass a listing that missed the move
    // would show here.
    EXPECT_FALSE(
        this->fs_->isOrdinaryFile(this->mapDir(), "POI_DATA/POI01.cld"));
    EXPECT_TRUE(
        this->fs_->isOrdinaryFile(this->backupDir(), "poi_data/poi01.CLD"));
    // The checks from here on do not go through fs_; they show what the card itself holds.
    if (cached) this->fs_->closeListingCache();
    EXPECT_TRUE(listFiles(this->mapDir()).empty());
    EXPECT_EQ(listFiles(this->backupDir()),
              std::vector<std::string>{"POI_DATA/POI01.cld"});
    EXPECT_EQ(contentOf(this->backupDir() + "/POI_DATA/POI01.cld"), "map");
    fs::remove_all(this->mapDir());
    fs::remove_all(this->backupDir());
  }
}

TYPED_TEST(CardTest, NeverReplacesANameTakenInAnotherCase) {
  for (const bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "with the listing cache" : "without a cache");
    // One name lies in a subdirectory and one at the top. Each differs from its counterpart in the
    // backup by case alone, which the card treats as the same name.
    testing::build(this->mapDir(), {withContent("POI_DATA/POI01.cld", "new"),
                                    withContent("camera.cld", "new")});
    testing::build(this->backupDir(), {withContent("POI_DATA/poi01.CLD", "old"),
                                       withContent("CAMERA.CLD", "old")});
    if (cached) this->fs_->openListingCache();
    for (const char* name : {"POI_DATA/POI01.cld", "camera.cld"}) {
      EXPECT_EQ(
          this->fs_->moveNoReplace(this->mapDir(), this->backupDir(), name),
          MoveResult::Failed)
          << name;
    }
    if (cached) this->fs_->closeListingCache();
    EXPECT_EQ(contentOf(this->mapDir() + "/POI_DATA/POI01.cld"), "new");
    EXPECT_EQ(contentOf(this->mapDir() + "/camera.cld"), "new");
    // The old files must keep their spelling as well as their contents, so the names are compared
    // exactly.
    EXPECT_EQ(listFiles(this->backupDir()),
              (std::vector<std::string>{"CAMERA.CLD", "POI_DATA/poi01.CLD"}));
    EXPECT_EQ(contentOf(this->backupDir() + "/POI_DATA/poi01.CLD"), "old");
    EXPECT_EQ(contentOf(this->backupDir() + "/CAMERA.CLD"), "old");
    fs::remove_all(this->mapDir());
    fs::remove_all(this->backupDir());
  }
}

TYPED_TEST(CardTest, SurveysAndCopiesOnTheCard) {
  // fusefat can neither truncate nor chmod: real bytes, and every file is
  // writable to its owner already.
  testing::build(this->mapDir(),
                 {withContent("NaviOne.dll", std::string(1000, 'x')),
                  withContent("poi_data/poi33.cld", std::string(2000, 'x')),
                  withContent("tatotblx.pak", std::string(300, 'x')),
                  withContent("NaviParamsFile/AddrParams.cld", "new")});
  testing::build(this->backupDir(),
                 {withContent("NaviParamsFile/addrparams.CLD", "old")});
  platform::ListingCacheScope cache(*this->fs_);
  // The 3 is the length of "new" in AddrParams.cld, which gives 3303 bytes in all.
  EXPECT_EQ(this->fs_->treeSize(this->mapDir()), 1000u + 2000 + 300 + 3);
  // Case is ignored in the directory's name as well as the file's. The next check shows that a
  // directory is not an ordinary file, though its name is found.
  EXPECT_TRUE(this->fs_->isOrdinaryFile(this->mapDir(), "POI_DATA/POI33.CLD"));
  EXPECT_FALSE(this->fs_->isOrdinaryFile(this->mapDir(), "POI_DATA"));
  EXPECT_TRUE(this->fs_->clearAttributes(this->mapDir(), "TATOTBLX.PAK"));
  EXPECT_EQ(this->fs_->copyReplacing(this->mapDir(), this->backupDir(),
                                     "NaviParamsFile/AddrParams.cld"),
            CopyResult::Copied);
  // One copy, in whichever spelling the card keeps for the replaced name.
  const auto copies = listFiles(this->backupDir());
  // This has to stop the test when it fails, because copies[0] is read next.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(
      platform::equalsIgnoringCase(copies[0], "NaviParamsFile/AddrParams.cld"))
      << copies[0];
  EXPECT_EQ(contentOf(this->backupDir() + "/" + copies[0]), "new");
}

TEST(Fat32Card, CannotCreateADirectoryWithANonAsciiName) {
  testing::Fat32Card card;
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  auto fs = platform::makeNativeFileSystem();
  // The local fs hides the namespace alias of the same name, but fs:: still reaches the namespace,
  // since a name before :: is never looked up as a variable.
  EXPECT_FALSE(
      fs->createDirectory(card.dir(), "Tarix地图减肥备份", kMayBeLink));
  // The refusal must leave nothing behind, not even a directory under a garbled name.
  EXPECT_TRUE(fs::is_empty(card.dir()));
  // An ASCII name works on the same card, so the refusal above is due to the name. The second
  // attempt fails because poi_data is then already taken.
  EXPECT_TRUE(fs->createDirectory(card.dir(), "POI_DATA", kMayBeLink));
  EXPECT_FALSE(fs->createDirectory(card.dir(), "poi_data", kMayBeLink));
}

TEST(WriteProtectedCard, MovesCopiesAndDirectoriesFailAndNothingChanges) {
  testing::TempDir source;
  Entry readOnly = file("NaviOne/POI_DATA/POI01.cld", 10);
  readOnly.readOnly = true;
  // The tree is built before the card is mounted, as nothing can be added through the card
  // afterwards. The backup's directories exist already, so a missing target directory cannot be
  // why a move or copy fails.
  testing::build(source.path(),
                 {readOnly, file("NaviOne/tatotblx.pak", 20),
                  file("NaviOne/NaviParamsFile/AddrParams.cld", 5),
                  dir("Backup/POI_DATA"), dir("Backup/NaviParamsFile")});
  const auto before = listFiles(source.path());
  testing::ReadOnlyBind card(source.str());
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  const std::string mapDir = card.dir() + "/NaviOne";
  const std::string backupDir = card.dir() + "/Backup";
  auto fs = platform::makeNativeFileSystem();

  // The first file is read-only and the second is not: the move must fail for both, so the cause
  // is the card and not the file's mode.
  EXPECT_EQ(fs->moveNoReplace(mapDir, backupDir, "POI_DATA/POI01.cld"),
            MoveResult::Failed);
  EXPECT_EQ(fs->moveNoReplace(mapDir, backupDir, "tatotblx.pak"),
            MoveResult::Failed);
  EXPECT_EQ(
      fs->copyReplacing(mapDir, backupDir, "NaviParamsFile/AddrParams.cld"),
      CopyResult::Failed);
  EXPECT_FALSE(
      fs->createDirectory(card.dir(), "Tarix地图减肥备份", kMayBeLink));
  EXPECT_FALSE(fs->createDirectory(backupDir, "PT_DATA", kMayBeLink));
  // Its mode cannot be given back on a card that takes no change.
  EXPECT_FALSE(fs->clearAttributes(mapDir, "POI_DATA/POI01.cld"));
  // Reading still works: the failures above are refusals to change the card, not to look at it.
  EXPECT_TRUE(fs->isOrdinaryFile(mapDir, "POI_DATA/POI01.cld"));

  // source reaches the same files without going through the card, so this compares the real tree
  // with the one listed before the mount.
  EXPECT_EQ(listFiles(source.path()), before);
  EXPECT_FALSE(fs::exists(source.path() / "Tarix地图减肥备份"));
  EXPECT_FALSE(fs::exists(source.path() / "Backup/PT_DATA"));
  // The mode is still read-only for everyone, so the failed clearAttributes left no trace.
  EXPECT_EQ(
      fs::status(source.path() / "NaviOne/POI_DATA/POI01.cld").permissions(),
      fs::perms(0444));
}

}  // namespace
}  // namespace quorvel

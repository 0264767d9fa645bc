// A move on a card that refuses both RENAME_NOREPLACE and hard links (exFAT
// and FAT32 through FUSE): a fresh look at the destination, then a plain
// rename, as mv -n does there. Another writer's file is never written to,
// a full card moves as any other, and a move killed at any call leaves the
// file in one place, whole, with nothing in the backup a later move cannot
// pass.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/listing_cache.h"
#include "platform/posix/transfer.h"
#include "support/install_fixture.h"
#include "support/posix/cut_short.h"
#include "support/posix/mounts.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using platform::MoveResult;
using testing::filesWithContent;
using Files = std::vector<std::pair<std::string, std::string>>;
using Calls = std::vector<std::string>;

// Run just before the named call; the child dies just before cutAt.
std::string hookAt;
std::function<void()> hook;
std::string cutAt;
Calls calls;

void called(const char* name) {
  calls.push_back(name);
  if (cutAt == name) testing::cutShort();
  if (hook && hookAt == name) std::exchange(hook, nullptr)();
}

int seamRenameat2(int a, const char* b, int c, const char* d, unsigned f) {
  called("renameat2");
  return ::renameat2(a, b, c, d, f);
}
int seamLinkat(int a, const char* b, int c, const char* d, int f) {
  called("linkat");
  return ::linkat(a, b, c, d, f);
}
int seamUnlinkat(int a, const char* b, int f) {
  called("unlinkat");
  return ::unlinkat(a, b, f);
}
int seamRenameat(int a, const char* b, int c, const char* d) {
  called("renameat");
  return ::renameat(a, b, c, d);
}
off_t seamLseek(int fd, off_t offset, int whence) {
  called("lseek");
  return ::lseek(fd, offset, whence);
}

platform::MoveCalls seamCalls() {
  platform::MoveCalls seam = platform::systemMoveCalls();
  seam.renameat2 = seamRenameat2;
  seam.linkat = seamLinkat;
  seam.unlinkat = seamUnlinkat;
  seam.renameat = seamRenameat;
  seam.lseek = seamLseek;
  return seam;
}

// What a card without either kind of move is sent for a move.
const Calls kLookThenRename = {"renameat2", "linkat", "lseek", "renameat"};

// Writes bytes to a new file; false when the name is taken (in any case).
bool writeNew(const fs::path& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return false;
  const bool whole = write(fd, bytes.data(), bytes.size()) ==
                     static_cast<ssize_t>(bytes.size());
  return close(fd) == 0 && whole;
}

const Files kMine = {{"POI_DATA/POI01.cld", "mine"}};

template <typename Card>
class MoveOnCard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!card_.mounted()) GTEST_SKIP() << card_.whyNot();
  }
  void TearDown() override {
    hook = nullptr;
    cutAt.clear();
  }

  // A fresh install directory and backup on the card.
  fs::path freshRoot() {
    const fs::path root = fs::path(card_.dir()) / std::to_string(serial_++);
    testing::build(root,
                   {testing::withContent("NaviOne/POI_DATA/POI01.cld", "mine"),
                    testing::dir("Backup/POI_DATA")});
    return root;
  }
  MoveResult move(const fs::path& root) {
    calls.clear();
    platform::ListingCache cache;
    cache.open();
    const MoveResult result = platform::moveFileNoReplace(
        cache, (root / "NaviOne").string(), (root / "Backup").string(),
        "POI_DATA/POI01.cld", seamCalls());
    cache.close();
    return result;
  }
  // The map file is in exactly one of the two places, whole.
  void expectInOnePlace(const fs::path& root) {
    const Files map = filesWithContent(root / "NaviOne");
    const Files backup = filesWithContent(root / "Backup");
    EXPECT_TRUE((map == kMine && backup.empty()) ||
                (map.empty() && backup == kMine))
        << "install directory: " << map.size()
        << " files, backup: " << backup.size();
  }

  Card card_;
  int serial_ = 0;
};

using Cards = ::testing::Types<testing::ExfatCard, testing::Fat32Card>;
TYPED_TEST_SUITE(MoveOnCard, Cards);

// Another writer making the name in another letter case: before the fresh
// look its file stays whole and the move fails; after the move it is
// refused the name, which holds the map file.
TYPED_TEST(MoveOnCard, AnotherWritersFileIsNeverWrittenTo) {
  const fs::path theirs = "Backup/POI_DATA/poi01.CLD";
  const struct {
    const char* what;
    const char* writerAt;  // nullptr: after the move
    MoveResult result;
    Files backup;
  } cases[] = {
      {"nobody else", "", MoveResult::Moved, kMine},
      {"a writer before the look",
       "lseek",
       MoveResult::Failed,
       {{"POI_DATA/poi01.CLD", "theirs"}}},
      {"a writer after the move", nullptr, MoveResult::Moved, kMine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path root = this->freshRoot();
    bool wrote = false;
    if (c.writerAt && *c.writerAt) {
      hookAt = c.writerAt;
      hook = [&] { wrote = writeNew(root / theirs, "theirs"); };
    }

    EXPECT_EQ(this->move(root), c.result);
    if (calls != kLookThenRename && c.result == MoveResult::Moved) {
      GTEST_SKIP() << "this card's driver took another path";
    }
    if (!c.writerAt) {
      EXPECT_FALSE(writeNew(root / theirs, "theirs")) << "a name on a card "
                                                         "ignores case";
    } else if (*c.writerAt) {
      EXPECT_TRUE(wrote) << "the writer never came";
    }
    EXPECT_EQ(filesWithContent(root / "Backup"), c.backup);
    EXPECT_EQ(filesWithContent(root / "NaviOne"),
              c.result == MoveResult::Moved ? Files{} : kMine);
  }
}

// The window mv -n leaves on these cards too: a writer that makes the name
// between the fresh look and the rename. Both drivers then let the rename
// replace the writer's file, whole, as they would for mv -n; the map file
// is moved, and nothing of ours was written into the writer's file.
TYPED_TEST(MoveOnCard, AWriterBetweenTheLookAndTheRenameMeetsOnlyTheRename) {
  const fs::path root = this->freshRoot();
  bool wrote = false;
  hookAt = "renameat";
  hook = [&] {
    wrote = writeNew(root / "Backup/POI_DATA/poi01.CLD", "theirs");
  };

  EXPECT_EQ(this->move(root), MoveResult::Moved);
  if (calls != kLookThenRename) {
    GTEST_SKIP() << "this card's driver took another path";
  }
  EXPECT_TRUE(wrote);
  EXPECT_EQ(filesWithContent(root / "Backup"), kMine);
  EXPECT_EQ(filesWithContent(root / "NaviOne"), Files{});
}

// A rename needs no room: a full card moves as any other.
TYPED_TEST(MoveOnCard, AFullCardMovesAndLeavesNothingBehind) {
  const fs::path root = this->freshRoot();
  {
    const int fd = open((fs::path(this->card_.dir()) / "filler").c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    for (const std::size_t size : {std::size_t(1) << 20, std::size_t(512)}) {
      const std::string block(size, 'f');
      while (write(fd, block.data(), block.size()) > 0) {
      }
    }
    close(fd);
  }
  ASSERT_FALSE(writeNew(root / "probe", std::string(64 << 10, 'p')))
      << "the card is not full";

  EXPECT_EQ(this->move(root), MoveResult::Moved);
  EXPECT_EQ(filesWithContent(root / "Backup"), kMine);
  EXPECT_EQ(filesWithContent(root / "NaviOne"), Files{});
}

// Fills the card to its last cluster.
void fillCard(const std::string& card) {
  const int fd = open((fs::path(card) / "filler").c_str(),
                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  for (const std::size_t size : {std::size_t(1) << 20, std::size_t(512)}) {
    const std::string block(size, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
  }
  close(fd);
}

// On a full FAT32 card, a rename into a backup directory whose cluster has
// no room left fails (EPERM) after fusefat has taken the file out of its
// source directory: the file is in neither place, and the move says so
// instead of a failure that leaves it where it was.
TEST(MoveOnFat32Card, AFileTheDriverLosesOnTheWayIsToldAsLost) {
  testing::Fat32Card card;
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  const fs::path root = card.dir();
  testing::build(root,
                 {testing::withContent("NaviOne/POI_DATA/POI01.cld", "mine"),
                  testing::dir("Backup/POI_DATA")});
  fillCard(card.dir());
  // The backup's directory takes names until its one cluster is full.
  int made = 0;
  while (made < 1000 &&
         writeNew(root / "Backup/POI_DATA" / ("F" + std::to_string(made)), ""))
    ++made;
  ASSERT_LT(made, 1000) << "the directory never filled up";

  calls.clear();
  platform::ListingCache cache;
  cache.open();
  const MoveResult result = platform::moveFileNoReplace(
      cache, (root / "NaviOne").string(), (root / "Backup").string(),
      "POI_DATA/POI01.cld", seamCalls());
  cache.close();

  // Looked for in the listings: the kernel may still hold the name the
  // driver dropped, and answer a stat of it.
  const auto holds = [&](const char* dir) {
    const auto names = testing::listFiles(root / dir);
    return std::find(names.begin(), names.end(), "POI_DATA/POI01.cld") !=
           names.end();
  };
  const bool inPlace = holds("NaviOne");
  const bool inBackup = holds("Backup");
  // Whatever this driver did, the result tells where the file is.
  EXPECT_EQ(result, inBackup  ? MoveResult::Moved
                    : inPlace ? MoveResult::Failed
                              : MoveResult::Lost);
  if (inPlace || inBackup) {
    GTEST_SKIP() << "this fusefat did not lose the file (in place: " << inPlace
                 << ", in the backup: " << inBackup << ")";
  }
  // The failed rename, then one fresh look at each directory.
  Calls expected = kLookThenRename;
  expected.insert(expected.end(), {"lseek", "lseek"});
  EXPECT_EQ(calls, expected);
}

// Killed at any call of the move, the file is in one place, whole, and the
// next move finishes the work.
TYPED_TEST(MoveOnCard, AMoveKilledAtAnyCallIsFinishedByTheNext) {
  for (const std::string& call : kLookThenRename) {
    SCOPED_TRACE("killed before " + call);
    const fs::path root = this->freshRoot();
    cutAt = call;
    const int status = testing::runInChild([&] { this->move(root); });
    cutAt.clear();
    if (status == 0) GTEST_SKIP() << "this card's driver took another path";
    ASSERT_EQ(status, testing::kCutShort);
    this->expectInOnePlace(root);

    const MoveResult next = this->move(root);
    EXPECT_TRUE(next == MoveResult::Moved || next == MoveResult::SourceAbsent);
    EXPECT_EQ(filesWithContent(root / "Backup"), kMine);
    EXPECT_EQ(filesWithContent(root / "NaviOne"), Files{});
  }
}

}  // namespace
}  // namespace quorvel

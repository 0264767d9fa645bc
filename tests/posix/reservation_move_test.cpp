// A move on a card that refuses both RENAME_NOREPLACE and hard links (exFAT
// and FAT32 through FUSE): the destination's name is reserved before the
// rename, another writer's file that turns up meanwhile is never replaced,
// and what a move cut short left is finished by the next.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix_listing_cache.h"
#include "platform/posix_reservation.h"
#include "platform/posix_transfer.h"
#include "support/cut_short.h"
#include "support/install_fixture.h"
#include "support/mounts.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using platform::MoveResult;
using testing::filesWithContent;
using Files = std::vector<std::pair<std::string, std::string>>;

// Run just before the reservation is made and just after its marker is
// written; the child dies just before the named call.
std::function<void()> beforeReserve;
std::function<void()> afterReserve;
std::function<void()> atRename;  // just before the rename
bool refuseRename = false;       // the rename fails with EIO
std::string cutAt;
std::vector<std::string> calls;

void called(const char* name) {
  calls.push_back(name);
  if (cutAt == name) testing::cutShort();
}

int hookedOpenat(int dirfd, const char* name, int flags, mode_t mode) {
  called("openat");
  if (beforeReserve) beforeReserve();
  return platform::systemMoveCalls().openat(dirfd, name, flags, mode);
}
ssize_t hookedWrite(int fd, const void* bytes, std::size_t size) {
  called("write");
  const ssize_t n = ::write(fd, bytes, size);
  if (afterReserve) afterReserve();
  return n;
}
int hookedRenameat(int a, const char* b, int c, const char* d) {
  called("renameat");
  if (atRename) std::exchange(atRename, nullptr)();
  if (refuseRename) return errno = EIO, -1;
  return ::renameat(a, b, c, d);
}

platform::MoveCalls hookedCalls() {
  platform::MoveCalls hooked = platform::systemMoveCalls();
  hooked.openat = hookedOpenat;
  hooked.write = hookedWrite;
  hooked.renameat = hookedRenameat;
  return hooked;
}

void write(const fs::path& path, const std::string& bytes, int flags) {
  const int fd = open(path.c_str(), O_WRONLY | flags, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  close(fd);
}

// Longer than the marker: on fusefat, which never truncates, it then
// covers every byte the file had.
const std::string kTheirs(2 * platform::kReservationMarker.size(), 't');

template <typename Card>
class ReservationMove : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!card_.mounted()) GTEST_SKIP() << card_.whyNot();
  }
  void TearDown() override {
    beforeReserve = nullptr;
    afterReserve = nullptr;
    atRename = nullptr;
    refuseRename = false;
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
  MoveResult move(const fs::path& root, const platform::MoveCalls& with) {
    calls.clear();
    platform::ListingCache cache;
    return platform::moveFileNoReplace(cache, (root / "NaviOne").string(),
                                       (root / "Backup").string(),
                                       "POI_DATA/POI01.cld", with);
  }
  bool reserved() const { return !calls.empty() && calls.front() == "openat"; }

  Card card_;
  int serial_ = 0;
};

using Cards = ::testing::Types<testing::ExfatCard, testing::Fat32Card>;
TYPED_TEST_SUITE(ReservationMove, Cards);

TYPED_TEST(ReservationMove, AnotherWritersFileIsNeverReplaced) {
  enum class When { BeforeReserving, AfterReserving, AtTheRename };
  const auto otherSpelling = [](const fs::path& d) {
    // FUSE gives the same entry another inode under that spelling, and a
    // stat of ours keeps answering from its cache for a while.
    struct stat cached;
    ASSERT_EQ(stat(d.c_str(), &cached), 0);
    write(d.parent_path() / "poi01.CLD", kTheirs, O_CREAT | O_TRUNC);
  };
  const struct {
    const char* what;
    std::function<void(const fs::path& destination)> interfere = nullptr;
    When when = When::AfterReserving;
    bool refuseRename = false;
    MoveResult result = MoveResult::Failed;
    Files backup{};
  } cases[] = {
      {.what = "nobody else",
       .result = MoveResult::Moved,
       .backup = {{"POI_DATA/POI01.cld", "mine"}}},
      {.what = "the name taken in another case before the reservation",
       .interfere =
           [](const fs::path& d) {
             write(d.parent_path() / "poi01.CLD", "theirs", O_CREAT | O_EXCL);
           },
       .when = When::BeforeReserving,
       .backup = {{"POI_DATA/poi01.CLD", "theirs"}}},
      {.what = "the reservation written into",
       .interfere = [](const fs::path& d) { write(d, kTheirs, O_TRUNC); },
       .backup = {{"POI_DATA/POI01.cld", kTheirs}}},
      {.what = "the reservation written into under another spelling",
       .interfere = otherSpelling,
       .backup = {{"POI_DATA/POI01.cld", kTheirs}}},
      {.what = "the reservation replaced",
       .interfere =
           [](const fs::path& d) {
             fs::remove(d);
             write(d.parent_path() / "Poi01.cld", "theirs", O_CREAT | O_EXCL);
           },
       .backup = {{"POI_DATA/Poi01.cld", "theirs"}}},
      {.what = "the rename refused: the reservation goes",
       .refuseRename = true},
      {.what = "the rename refused, the reservation written into meanwhile "
               "under another spelling: it stays",
       .interfere = otherSpelling,
       .when = When::AtTheRename,
       .refuseRename = true,
       .backup = {{"POI_DATA/POI01.cld", kTheirs}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path root = this->freshRoot();
    const fs::path destination = root / "Backup/POI_DATA/POI01.cld";
    const auto interfere = [&] { c.interfere(destination); };
    beforeReserve = c.interfere && c.when == When::BeforeReserving
                        ? std::function<void()>(interfere)
                        : nullptr;
    afterReserve = c.interfere && c.when == When::AfterReserving
                       ? std::function<void()>(interfere)
                       : nullptr;
    atRename = c.interfere && c.when == When::AtTheRename
                   ? std::function<void()>(interfere)
                   : nullptr;
    refuseRename = c.refuseRename;

    EXPECT_EQ(this->move(root, hookedCalls()), c.result);
    if (!this->reserved()) {
      GTEST_SKIP() << "this card's driver took another path: no reservation";
    }
    EXPECT_EQ(filesWithContent(root / "Backup"), c.backup);
    const Files mine = {{"POI_DATA/POI01.cld", "mine"}};
    EXPECT_EQ(filesWithContent(root / "NaviOne"),
              c.result == MoveResult::Moved ? Files{} : mine);
  }
}

// A move killed after reserving the name leaves the reservation, which the
// next move recognises by its marker and replaces; a file of the name that
// is not provably one stays, and so does the map file.
TYPED_TEST(ReservationMove, ALaterMoveFinishesWhatAKilledOneLeft) {
  const std::string marker(platform::kReservationMarker);
  const struct {
    const char* what;
    const char* cutAt;    // the killed move's last call, not made
    std::string earlier;  // else: what the backup holds beforehand
    MoveResult result;
    Files backup;
  } cases[] = {
      {"killed before renaming over the reservation",
       "renameat",
       "",
       MoveResult::Moved,
       {{"POI_DATA/POI01.cld", "mine"}}},
      // No file system makes a file and its contents in one call.
      {"killed before the marker: an empty file, which may be anyone's",
       "write",
       "",
       MoveResult::Failed,
       {{"POI_DATA/POI01.cld", ""}}},
      {"a file that holds the marker and more",
       nullptr,
       marker + "x",
       MoveResult::Failed,
       {{"POI_DATA/POI01.cld", marker + "x"}}},
      {"a file that holds the start of the marker",
       nullptr,
       marker.substr(0, 10),
       MoveResult::Failed,
       {{"POI_DATA/POI01.cld", marker.substr(0, 10)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path root = this->freshRoot();
    if (c.cutAt) {
      cutAt = c.cutAt;
      const int status =
          testing::runInChild([&] { this->move(root, hookedCalls()); });
      cutAt.clear();
      if (status == 0) {
        GTEST_SKIP() << "this card's driver took another path: no reservation";
      }
      ASSERT_EQ(status, testing::kCutShort);
    } else {
      write(root / "Backup/POI_DATA/POI01.cld", c.earlier, O_CREAT | O_EXCL);
    }

    EXPECT_EQ(this->move(root, hookedCalls()), c.result);
    EXPECT_EQ(filesWithContent(root / "Backup"), c.backup);
    const Files mine = {{"POI_DATA/POI01.cld", "mine"}};
    EXPECT_EQ(filesWithContent(root / "NaviOne"),
              c.result == MoveResult::Moved ? Files{} : mine);
  }
}

}  // namespace
}  // namespace quorvel

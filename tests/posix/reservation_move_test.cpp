// A move on a card that refuses both RENAME_NOREPLACE and hard links (exFAT
// through FUSE): the destination's name is reserved before the rename, and
// another writer's file that turns up meanwhile is never replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/posix_listing_cache.h"
#include "platform/posix_transfer.h"
#include "support/install_fixture.h"
#include "support/mounts.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using platform::MoveResult;
using testing::filesWithContent;
using Files = std::vector<std::pair<std::string, std::string>>;

// Run just before and just after the reservation.
std::function<void()> beforeReserve;
std::function<void()> afterReserve;
bool refuseRename = false;  // the rename fails with EIO
std::vector<std::string> calls;

int hookedOpenat(int dirfd, const char* name, int flags, mode_t mode) {
  calls.push_back("openat");
  if (beforeReserve) beforeReserve();
  const int fd = platform::systemMoveCalls().openat(dirfd, name, flags, mode);
  if (afterReserve) afterReserve();
  return fd;
}
int hookedRenameat(int a, const char* b, int c, const char* d) {
  calls.push_back("renameat");
  if (refuseRename) return errno = EIO, -1;
  return ::renameat(a, b, c, d);
}

void write(const fs::path& path, const char* bytes, int flags) {
  const int fd = open(path.c_str(), O_WRONLY | flags, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, bytes, strlen(bytes)), ssize_t(strlen(bytes)));
  close(fd);
}

TEST(ReservationMove, AnotherWritersFileIsNeverReplaced) {
  testing::ExfatCard card;
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  platform::MoveCalls hooked = platform::systemMoveCalls();
  hooked.openat = hookedOpenat;
  hooked.renameat = hookedRenameat;

  const struct {
    const char* what;
    std::function<void(const fs::path& destination)> interfere;
    bool after;  // else before the reservation
    MoveResult result;
    Files backup;
  } cases[] = {
      {"nobody else",
       nullptr,
       true,
       MoveResult::Moved,
       {{"POI_DATA/POI01.cld", "mine"}}},
      {"the name taken in another case before the reservation",
       [](const fs::path& d) {
         write(d.parent_path() / "poi01.CLD", "theirs", O_CREAT | O_EXCL);
       },
       false,
       MoveResult::Failed,
       {{"POI_DATA/poi01.CLD", "theirs"}}},
      {"the reservation written into",
       [](const fs::path& d) { write(d, "theirs", O_TRUNC); },
       true,
       MoveResult::Failed,
       {{"POI_DATA/POI01.cld", "theirs"}}},
      {"the reservation replaced",
       [](const fs::path& d) {
         fs::remove(d);
         write(d.parent_path() / "Poi01.cld", "theirs", O_CREAT | O_EXCL);
       },
       true,
       MoveResult::Failed,
       {{"POI_DATA/Poi01.cld", "theirs"}}},
      {"the rename refused: the reservation goes",
       nullptr,
       true,
       MoveResult::Failed,
       {}},
  };
  int serial = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path root = fs::path(card.dir()) / std::to_string(serial++);
    testing::build(root,
                   {testing::withContent("NaviOne/POI_DATA/POI01.cld", "mine"),
                    testing::dir("Backup/POI_DATA")});
    const fs::path destination = root / "Backup/POI_DATA/POI01.cld";
    const bool refuse = c.result == MoveResult::Failed && !c.interfere;
    beforeReserve = nullptr;
    afterReserve = nullptr;
    if (c.interfere) {
      (c.after ? afterReserve : beforeReserve) = [&] {
        c.interfere(destination);
      };
    }
    refuseRename = refuse;
    calls.clear();
    platform::ListingCache cache;

    EXPECT_EQ(platform::moveFileNoReplace(cache, (root / "NaviOne").string(),
                                          (root / "Backup").string(),
                                          "POI_DATA/POI01.cld", hooked),
              c.result);
    if (calls.empty() || calls.front() != "openat") {
      GTEST_SKIP() << "this exFAT driver took another path: no reservation";
    }
    EXPECT_EQ(filesWithContent(root / "Backup"), c.backup);
    const Files mine = {{"POI_DATA/POI01.cld", "mine"}};
    EXPECT_EQ(filesWithContent(root / "NaviOne"),
              c.result == MoveResult::Moved ? Files{} : mine);
  }
  beforeReserve = nullptr;
  afterReserve = nullptr;
  refuseRename = false;
}

}  // namespace
}  // namespace quorvel

// The move's fallbacks where a file system refuses RENAME_NOREPLACE or hard
// links, on a real tree with those refusals injected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix_listing_cache.h"
#include "platform/posix_transfer.h"
#include "support/install_fixture.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using platform::MoveResult;
using testing::contentOf;
using testing::Entry;
using testing::listFiles;

// What the injected calls answer: 0 passes the call on, anything else is
// the errno it fails with.
struct Refusals {
  int renameat2 = 0;
  int linkat = 0;
  int unlinkSource = 0;  // the first unlinkat only
};
Refusals refusals;
std::vector<std::string> calls;

int fakeRenameat2(int a, const char* b, int c, const char* d, unsigned f) {
  calls.push_back("renameat2");
  if (refusals.renameat2) return errno = refusals.renameat2, -1;
  return ::renameat2(a, b, c, d, f);
}
int fakeLinkat(int a, const char* b, int c, const char* d, int f) {
  calls.push_back("linkat");
  if (refusals.linkat) return errno = refusals.linkat, -1;
  return ::linkat(a, b, c, d, f);
}
int fakeUnlinkat(int a, const char* b, int f) {
  calls.push_back("unlinkat");
  if (std::exchange(refusals.unlinkSource, 0) != 0) return errno = EBUSY, -1;
  return ::unlinkat(a, b, f);
}
int fakeRenameat(int a, const char* b, int c, const char* d) {
  calls.push_back("renameat");
  return ::renameat(a, b, c, d);
}
const platform::MoveCalls kInjected{fakeRenameat2, fakeLinkat, fakeUnlinkat,
                                    fakeRenameat,
                                    platform::systemMoveCalls().openat};

TEST(MoveFallback, TakesTheRightPathAndNeverLeavesTwoFilesOrReplacesOne) {
  using V = std::vector<std::string>;
  const struct {
    const char* what;
    Refusals refusals;
    bool taken;  // a case variant of the name is in the backup
    MoveResult result;
    V calls;
  } cases[] = {
      {"atomic rename", {}, false, MoveResult::Moved, V{"renameat2"}},
      {"flag refused: link and unlink",
       {.renameat2 = EINVAL},
       false,
       MoveResult::Moved,
       V{"renameat2", "linkat", "unlinkat"}},
      {"no such call: link and unlink",
       {.renameat2 = ENOSYS},
       false,
       MoveResult::Moved,
       V{"renameat2", "linkat", "unlinkat"}},
      {"source cannot go: the link is taken back",
       {.renameat2 = EINVAL, .unlinkSource = EBUSY},
       false,
       MoveResult::Failed,
       V{"renameat2", "linkat", "unlinkat", "unlinkat"}},
      {"no hard links (FAT): plain rename",
       {.renameat2 = EINVAL, .linkat = EPERM},
       false,
       MoveResult::Moved,
       V{"renameat2", "linkat", "renameat"}},
      {"links not supported: plain rename",
       {.renameat2 = EINVAL, .linkat = EOPNOTSUPP},
       false,
       MoveResult::Moved,
       V{"renameat2", "linkat", "renameat"}},
      {"name taken in another case: nothing tried",
       {.renameat2 = EINVAL, .linkat = EPERM},
       true,
       MoveResult::Failed,
       V{}},
      {"cross-device: never a copy",
       {.renameat2 = EXDEV},
       false,
       MoveResult::Failed,
       V{"renameat2"}},
      {"link across devices",
       {.renameat2 = EINVAL, .linkat = EXDEV},
       false,
       MoveResult::Failed,
       V{"renameat2", "linkat"}},
      {"other refusal",
       {.renameat2 = EACCES},
       false,
       MoveResult::Failed,
       V{"renameat2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::InstallFixture fixture(
        {Entry{.path = "POI_DATA/poi01.cld", .content = "map"}});
    std::vector<Entry> backup{testing::dir("POI_DATA")};
    if (c.taken) {
      backup.push_back(Entry{.path = "POI_DATA/Poi01.Cld", .content = "old"});
    }
    testing::build(fixture.backupPath(), backup);
    refusals = c.refusals;
    calls.clear();
    platform::ListingCache cache;

    EXPECT_EQ(platform::moveFileNoReplace(cache, fixture.mapDir(),
                                          fixture.backupPath().string(),
                                          "POI_DATA/POI01.cld", kInjected),
              c.result);
    EXPECT_EQ(calls, c.calls);
    const bool moved = c.result == MoveResult::Moved;
    EXPECT_EQ(listFiles(fixture.mapPath()),
              moved ? V{} : V{"POI_DATA/poi01.cld"});
    V inBackup;
    if (c.taken) inBackup.push_back("POI_DATA/Poi01.Cld");
    if (moved) inBackup.push_back("POI_DATA/POI01.cld");
    EXPECT_EQ(listFiles(fixture.backupPath()), inBackup);
    if (c.taken) {
      EXPECT_EQ(contentOf(fixture.backupPath() / "POI_DATA/Poi01.Cld"), "old");
    }
  }
}

}  // namespace
}  // namespace quorvel

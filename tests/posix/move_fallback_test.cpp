// The move's fallbacks where a file system refuses RENAME_NOREPLACE or hard
// links, on a real tree with those refusals injected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/listing_cache.h"
#include "platform/posix/transfer.h"
#include "support/install_fixture.h"
#include "support/posix/cut_short.h"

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
  int lseek = 0;
  int listing = 0;  // getdents64, once the fresh look has begun
};
Refusals refusals;
std::vector<std::string> calls;
// Run just before the call of that name: another writer, or the end of a
// run killed there.
std::string hookAt;
std::function<void()> hook;

void called(const char* name) {
  calls.push_back(name);
  if (hook && hookAt == name) std::exchange(hook, nullptr)();
}

int fakeRenameat2(int a, const char* b, int c, const char* d, unsigned f) {
  called("renameat2");
  if (refusals.renameat2) return errno = refusals.renameat2, -1;
  return ::renameat2(a, b, c, d, f);
}
int fakeLinkat(int a, const char* b, int c, const char* d, int f) {
  called("linkat");
  if (refusals.linkat) return errno = refusals.linkat, -1;
  return ::linkat(a, b, c, d, f);
}
int fakeUnlinkat(int a, const char* b, int f) {
  called("unlinkat");
  if (std::exchange(refusals.unlinkSource, 0) != 0) return errno = EBUSY, -1;
  return ::unlinkat(a, b, f);
}
int fakeRenameat(int a, const char* b, int c, const char* d) {
  called("renameat");
  return ::renameat(a, b, c, d);
}
int fakeOpenat(int dirfd, const char* name, int flags, mode_t mode) {
  called("openat");
  return ::openat(dirfd, name, flags, mode);
}
bool freshLookBegun = false;
off_t fakeLseek(int fd, off_t offset, int whence) {
  called("lseek");
  freshLookBegun = true;
  if (refusals.lseek) return errno = refusals.lseek, -1;
  return ::lseek(fd, offset, whence);
}
ssize_t fakeGetdents(int fd, void* buffer, std::size_t size) {
  if (freshLookBegun && refusals.listing) return errno = refusals.listing, -1;
  return ::getdents64(fd, buffer, size);
}
const platform::MoveCalls kInjected{
    fakeRenameat2, fakeLinkat, fakeUnlinkat,
    fakeRenameat,  fakeOpenat, platform::systemMoveCalls().write,
    fakeLseek};

MoveResult injectedMove(const testing::InstallFixture& fixture,
                        platform::ListingCache& cache,
                        const char* relative = "POI_DATA/POI01.cld") {
  return platform::moveFileNoReplace(cache, fixture.mapDir(),
                                     fixture.backupPath().string(), relative,
                                     kInjected);
}

MoveResult injectedMove(const testing::InstallFixture& fixture) {
  calls.clear();
  platform::ListingCache cache;
  return injectedMove(fixture, cache);
}

void writeNew(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A move that tried and failed ends with a fresh look at the source's
// directory (its lseek): the file is still there.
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
       V{"renameat2", "linkat", "unlinkat", "unlinkat", "lseek"}},
      {"no hard links (FAT): a fresh look, then a rename",
       {.renameat2 = EINVAL, .linkat = EPERM},
       false,
       MoveResult::Moved,
       V{"renameat2", "linkat", "lseek", "renameat"}},
      {"links not supported: a fresh look, then a rename",
       {.renameat2 = EINVAL, .linkat = EOPNOTSUPP},
       false,
       MoveResult::Moved,
       V{"renameat2", "linkat", "lseek", "renameat"}},
      {"name taken in another case: nothing tried",
       {.renameat2 = EINVAL, .linkat = EPERM},
       true,
       MoveResult::Failed,
       V{}},
      {"cross-device: never a copy",
       {.renameat2 = EXDEV},
       false,
       MoveResult::Failed,
       V{"renameat2", "lseek"}},
      {"link across devices",
       {.renameat2 = EINVAL, .linkat = EXDEV},
       false,
       MoveResult::Failed,
       V{"renameat2", "linkat", "lseek"}},
      {"other refusal",
       {.renameat2 = EACCES},
       false,
       MoveResult::Failed,
       V{"renameat2", "lseek"}},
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

    EXPECT_EQ(injectedMove(fixture), c.result);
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

// Another writer making the name after the kept listing said it is free,
// just before the call that moves (on a card without either, the fresh
// look): on every path the move fails, the writer's file stays byte for
// byte and so does the map file.
TEST(MoveFallback, AWriterAfterTheCheckKeepsItsFile) {
  using Files = std::vector<std::pair<std::string, std::string>>;
  const struct {
    const char* what;
    Refusals refusals;
    const char* writerBefore;
  } cases[] = {
      {"no-replace rename", {}, "renameat2"},
      {"link and unlink", {.renameat2 = EINVAL}, "linkat"},
      {"look, then rename", {.renameat2 = EINVAL, .linkat = EPERM}, "lseek"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::InstallFixture fixture(
        {Entry{.path = "POI_DATA/POI01.cld", .content = "map"}});
    testing::build(fixture.backupPath(), {testing::dir("POI_DATA")});
    const fs::path taken = fixture.backupPath() / "POI_DATA/POI01.cld";
    refusals = c.refusals;
    hookAt = c.writerBefore;
    hook = [&] { writeNew(taken, "their own bytes"); };

    EXPECT_EQ(injectedMove(fixture), MoveResult::Failed);
    EXPECT_EQ(hook, nullptr) << "the writer never came";
    EXPECT_EQ(testing::filesWithContent(fixture.mapPath()),
              (Files{{"POI_DATA/POI01.cld", "map"}}));
    EXPECT_EQ(testing::filesWithContent(fixture.backupPath()),
              (Files{{"POI_DATA/POI01.cld", "their own bytes"}}));
  }
  hook = nullptr;
}

// On a card without either kind of move, a fresh look that cannot read the
// backup's directory again (its rewind or its listing fails) is no look at
// all: the move fails, and the file another writer made meanwhile under the
// name stays whole, as does the map file.
TEST(MoveFallback, AFreshLookThatCannotReadTheBackupFailsTheMove) {
  using Files = std::vector<std::pair<std::string, std::string>>;
  const struct {
    const char* what;
    Refusals refusals;
  } cases[] = {
      {"rewind fails", {.renameat2 = EINVAL, .linkat = EPERM, .lseek = EIO}},
      {"listing fails", {.renameat2 = EINVAL, .linkat = EPERM, .listing = EIO}},
      {"no memory to list",
       {.renameat2 = EINVAL, .linkat = EPERM, .listing = ENOMEM}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::InstallFixture fixture(
        {Entry{.path = "POI_DATA/POI01.cld", .content = "map"}});
    testing::build(fixture.backupPath(), {testing::dir("POI_DATA")});
    const fs::path taken = fixture.backupPath() / "POI_DATA/POI01.cld";
    refusals = c.refusals;
    freshLookBegun = false;
    hookAt = "lseek";
    hook = [&] { writeNew(taken, "their own bytes"); };
    calls.clear();
    platform::ListingCache cache({.getdents64 = fakeGetdents});

    EXPECT_EQ(injectedMove(fixture, cache), MoveResult::Failed);
    // The look before the rename, and the one after the failed move.
    EXPECT_EQ(calls, (std::vector<std::string>{"renameat2", "linkat", "lseek",
                                               "lseek"}));
    EXPECT_EQ(testing::filesWithContent(fixture.mapPath()),
              (Files{{"POI_DATA/POI01.cld", "map"}}));
    EXPECT_EQ(testing::filesWithContent(fixture.backupPath()),
              (Files{{"POI_DATA/POI01.cld", "their own bytes"}}));
  }
  hook = nullptr;
  refusals = {};
}

// A kind of move the card refused is not tried again while the cache lasts:
// after the first move, each one on a card without either costs a fresh
// look and a rename.
TEST(MoveFallback, ARefusedKindOfMoveIsTriedOncePerCard) {
  using V = std::vector<std::string>;
  testing::InstallFixture fixture(
      {Entry{.path = "POI_DATA/POI01.cld", .content = "one"},
       Entry{.path = "POI_DATA/POI02.cld", .content = "two"},
       Entry{.path = "POI_DATA/POI03.cld", .content = "three"}});
  testing::build(fixture.backupPath(), {testing::dir("POI_DATA")});
  refusals = {.renameat2 = EINVAL, .linkat = EPERM};
  calls.clear();
  platform::ListingCache cache;
  cache.open();
  for (const char* name :
       {"POI_DATA/POI01.cld", "POI_DATA/POI02.cld", "POI_DATA/POI03.cld"}) {
    EXPECT_EQ(injectedMove(fixture, cache, name), MoveResult::Moved) << name;
  }
  cache.close();
  EXPECT_EQ(calls, (V{"renameat2", "linkat", "lseek", "renameat", "lseek",
                      "renameat", "lseek", "renameat"}));
  EXPECT_EQ(
      listFiles(fixture.backupPath()),
      (V{"POI_DATA/POI01.cld", "POI_DATA/POI02.cld", "POI_DATA/POI03.cld"}));
  refusals = {};
}

// A move killed between the link and the unlink leaves the file linked in
// both places; the next move takes the source's link away and is done. A
// file of the name that is not the same file stays, as does the source.
TEST(MoveFallback, ALaterMoveFinishesAFileLeftLinkedInBothPlaces) {
  using Files = std::vector<std::pair<std::string, std::string>>;
  const struct {
    const char* what;
    std::function<void(const testing::InstallFixture&)> before;
    MoveResult result;
    Files map;
    Files backup;
  } cases[] = {
      {"killed between the link and the unlink",
       [](const testing::InstallFixture& fixture) {
         refusals = {.renameat2 = EINVAL};
         hookAt = "unlinkat";
         hook = testing::cutShort;
         EXPECT_EQ(testing::runInChild([&] { injectedMove(fixture); }),
                   testing::kCutShort);
         hook = nullptr;
       },
       MoveResult::Moved,
       {{"POI_DATA/POI02.cld", "other"}},
       {{"POI_DATA/POI01.cld", "map"}}},
      {"a copy with the same bytes",
       [](const testing::InstallFixture& fixture) {
         writeNew(fixture.backupPath() / "POI_DATA/POI01.cld", "map");
       },
       MoveResult::Failed,
       {{"POI_DATA/POI01.cld", "map"}, {"POI_DATA/POI02.cld", "other"}},
       {{"POI_DATA/POI01.cld", "map"}}},
      {"a link of another file of the card",
       [](const testing::InstallFixture& fixture) {
         fs::create_hard_link(fixture.mapPath() / "POI_DATA/POI02.cld",
                              fixture.backupPath() / "POI_DATA/POI01.cld");
       },
       MoveResult::Failed,
       {{"POI_DATA/POI01.cld", "map"}, {"POI_DATA/POI02.cld", "other"}},
       {{"POI_DATA/POI01.cld", "other"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::InstallFixture fixture(
        {Entry{.path = "POI_DATA/POI01.cld", .content = "map"},
         Entry{.path = "POI_DATA/POI02.cld", .content = "other"}});
    testing::build(fixture.backupPath(), {testing::dir("POI_DATA")});
    c.before(fixture);
    refusals = {};

    EXPECT_EQ(injectedMove(fixture), c.result);
    EXPECT_EQ(testing::filesWithContent(fixture.mapPath()), c.map);
    EXPECT_EQ(testing::filesWithContent(fixture.backupPath()), c.backup);
  }
}

}  // namespace
}  // namespace quorvel

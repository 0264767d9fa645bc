// Files that are there and stay where they are: each is named in the
// summary, and nothing outside the card changes on the way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/native_file_system.h"
#include "platform/posix/listing_cache.h"
#include "platform/posix/tree_size.h"
#include "support/install_fixture.h"
#include "support/posix/unprivileged.h"
#include "support/program_fixtures.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::contentOf;
using testing::filesWithContent;
using testing::InstallFixture;
using testing::ReadyProgram;
using testing::TempDir;
using testing::withContent;
using Files = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kStayedHeading =
    "\n\n以下文件未能移到备份目录，仍在原处：";

std::string stayedList(const std::vector<std::string>& names) {
  std::string text = kStayedHeading;
  for (const std::string& n : names) text += "\n" + n;
  return text;
}

// On a case-sensitive disk two spellings of one name are two files: the run
// moves one and names the other. A file with a hard link outside the card
// moves without its mode changing, there or here.
TEST(RunStays, SecondSpellingsAreNamedAndHardLinkedFilesKeepTheirMode) {
  InstallFixture install({withContent("POI_DATA/POI01.cld", "a"),
                          withContent("POI_DATA/POI01.CLD", "b"),
                          withContent("POI_DATA/RDCRS01.cld", "c"),
                          withContent("POI_DATA/rdcrs01.CLD", "d"),
                          withContent("camera.cld", "e"),
                          withContent("CAMERA.CLD", "f")});
  testing::build(install.backupPath(),
                 {withContent("POI_DATA/RDCRS01.cld", "old")});
  TempDir outside;
  testing::build(
      outside.path(),
      {testing::Entry{.path = "words", .content = "x", .readOnly = true}});
  ASSERT_EQ(link((outside.path() / "words").c_str(),
                 (install.mapPath() / "tatotblx.pak").c_str()),
            0);

  ReadyProgram program(install.mapDir());
  program.form().Check1[0].setValue(1);
  program.form().Check3.setValue(1);
  program.form().Check6.setValue(1);
  program.run();

  EXPECT_EQ(filesWithContent(install.mapPath()),
            (Files{{"CAMERA.CLD", "f"},
                   {"POI_DATA/POI01.CLD", "b"},
                   {"POI_DATA/RDCRS01.cld", "c"},
                   {"POI_DATA/rdcrs01.CLD", "d"}}));
  EXPECT_EQ(filesWithContent(install.backupPath()),
            (Files{{"POI_DATA/POI01.cld", "a"},
                   {"POI_DATA/RDCRS01.cld", "old"},
                   {"camera.cld", "e"},
                   {"tatotblx.pak", "x"}}));
  struct stat st {};
  ASSERT_EQ(stat((outside.path() / "words").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(st.st_nlink, 2u);
  EXPECT_EQ(contentOf(outside.path() / "words"), "x");
  EXPECT_TRUE(program.summary().ends_with(
      stayedList({"POI_DATA/POI01.CLD", "POI_DATA/RDCRS01.cld",
                  "POI_DATA/rdcrs01.CLD", "CAMERA.CLD"})))
      << program.summary();
}

// A second spelling of a data directory holds files of its own: each one
// asked for stays and is named, also where the first spelling has none.
TEST(RunStays, SecondSpellingsOfADirectoryAreNamed) {
  InstallFixture install({withContent("POI_DATA/POI01.cld", "a"),
                          withContent("poi_data/POI01.cld", "b"),
                          withContent("poi_data/rdcrs01.CLD", "c"),
                          withContent("pt_data/pt010000.cld", "t")});
  ReadyProgram program(install.mapDir());
  program.form().Check1[0].setValue(1);
  program.form().Check4[0].setValue(1);
  program.run();

  EXPECT_EQ(
      filesWithContent(install.mapPath()),
      (Files{{"poi_data/POI01.cld", "b"}, {"poi_data/rdcrs01.CLD", "c"}}));
  EXPECT_EQ(
      filesWithContent(install.backupPath()),
      (Files{{"POI_DATA/POI01.cld", "a"}, {"PT_DATA/pt010000.cld", "t"}}));
  EXPECT_TRUE(program.summary().ends_with(
      stayedList({"poi_data/POI01.cld", "poi_data/rdcrs01.CLD"})))
      << program.summary();
}

void chownTree(const fs::path& root, unsigned id) {
  ASSERT_EQ(lchown(root.c_str(), id, id), 0);
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    ASSERT_EQ(lchown(e.path().c_str(), id, id), 0);
  }
}

// A data directory that can be searched but not listed gives up the names
// spelled as the run spells them; what it may still hold, and a directory
// that cannot be entered at all, is named by its directory, as a directory.
TEST(RunStays, DirectoriesThatCannotBeListedAreNamed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the tree to nobody";
  InstallFixture install({withContent("NaviOne.dll", "m"),
                          withContent("POI_DATA/POI01.cld", "poi"),
                          withContent("POI_DATA/rdcrs01.cld", "r"),
                          withContent("PT_DATA/pt010000.cld", "t")});
  chownTree(install.parent(), testing::kUnprivilegedId);
  fs::permissions(install.mapPath() / "POI_DATA", fs::perms(0300));
  fs::permissions(install.mapPath() / "PT_DATA", fs::perms(0));

  const auto summary = testing::runUnprivileged([&] {
    ReadyProgram program(install.mapDir());
    program.form().Check1[0].setValue(1);
    program.form().Check4[0].setValue(1);
    program.run();
    return program.summary();
  });
  fs::permissions(install.mapPath() / "POI_DATA", fs::perms(0700));
  fs::permissions(install.mapPath() / "PT_DATA", fs::perms(0700));
  ASSERT_TRUE(summary) << "could not run as uid " << testing::kUnprivilegedId;

  EXPECT_TRUE(summary->ends_with(
      "\n\n以下目录无法读取，其中选中的文件仍在原处：\nPOI_DATA/\nPT_DATA/"))
      << *summary;
  EXPECT_EQ(filesWithContent(install.mapPath()),
            (Files{{"NaviOne.dll", "m"},
                   {"POI_DATA/rdcrs01.cld", "r"},
                   {"PT_DATA/pt010000.cld", "t"}}));
  EXPECT_EQ(filesWithContent(install.backupPath()),
            (Files{{"POI_DATA/POI01.cld", "poi"}}));
}

// A tree deeper than the descriptors the process may hold is walked whole.
TEST(RunStays, SizeWalkGoesDeeperThanTheDescriptorLimit) {
  constexpr int kDepth = 120;
  TempDir root;
  fs::path at = root.path();
  std::vector<testing::Entry> entries;
  std::string level;
  for (int i = 0; i < kDepth; ++i) {
    level += (i ? "/" : "") + std::string("d");
    entries.push_back(testing::file(level + "/f", 3));
  }
  testing::build(root.path(), entries);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit few{32, 32};
    if (setrlimit(RLIMIT_NOFILE, &few) != 0) _exit(2);
    auto fs = platform::makeNativeFileSystem();
    const auto size = fs->treeSize(root.str());
    const std::uint64_t answer = size ? *size : ~std::uint64_t{0};
    _exit(write(fds[1], &answer, sizeof answer) == sizeof answer ? 0 : 3);
  }
  close(fds[1]);
  std::uint64_t size = 0;
  const ssize_t got = read(fds[0], &size, sizeof size);
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(got, ssize_t(sizeof size));
  EXPECT_EQ(size, 3u * kDepth);
}

// Run once, just before the walk first climbs back through "..".
std::function<void()> beforeFirstClimb;

int climbWatchingOpenat(int dirfd, const char* name, int flags, mode_t mode) {
  if (std::string_view(name) == ".." && beforeFirstClimb) {
    std::exchange(beforeFirstClimb, nullptr)();
  }
  return ::openat(dirfd, name, flags, mode);
}

// Deeper than the descriptors the walk keeps open, a subtree is moved away
// just as the walk climbs out of it, so ".." leads elsewhere. The directories
// above it are opened again by name and walked to the end: only what lay in
// the moved subtree (all of it counted already) could be missed.
TEST(RunStays, SizeWalkKeepsTheAncestorsOfASubtreeMovedAway) {
  constexpr int kDepth = 40;
  TempDir root;
  std::vector<testing::Entry> entries;
  std::string level;
  for (int i = 0; i <= kDepth; ++i) {
    // Files made before and after the next level and named for their level,
    // so some are listed after it whatever order a directory keeps.
    for (const char* name : {"a", "b", "c"}) {
      entries.push_back(testing::file(level + name + std::to_string(i), 1));
    }
    entries.push_back(testing::dir(level + "d"));
    for (const char* name : {"x", "y", "z"}) {
      entries.push_back(testing::file(level + name + std::to_string(i), 1));
    }
    level += "d/";
  }
  testing::build(root.path(), entries);
  std::string ninth;
  for (int i = 0; i < 9; ++i) ninth += "d/";
  beforeFirstClimb = [&] {
    fs::rename(root.path() / ninth, root.path() / "moved");
  };

  platform::ListingCache cache;
  const auto size =
      platform::sumTreeSize(root.str(), cache, climbWatchingOpenat);
  EXPECT_EQ(beforeFirstClimb, nullptr) << "the walk never climbed";
  EXPECT_EQ(size, std::uint64_t{6 * (kDepth + 1)});
}

// The same climb out of a subtree moved away, and meanwhile an ancestor of
// it moved away too, with another directory of its name and the same names
// below it, as large files, put in its place. Opened again by name, the
// ancestor is not the directory walked: the walk goes on above it, counting
// none of the stranger's bytes (nor of the original's any not yet counted).
TEST(RunStays, SizeWalkNeverWalksOnInADirectoryPutInAnAncestorsPlace) {
  constexpr int kDepth = 40, kFiles = 8;
  // Level i holds kFiles files and the directory of level i + 1, each
  // level's directory named for it, so that in whatever order a directory
  // lists, some files come after the directory.
  const auto levels = [&](int first, std::uintmax_t bytes) {
    std::vector<testing::Entry> entries;
    std::string level;
    for (int i = first; i <= kDepth; ++i) {
      for (int f = 0; f < kFiles; ++f) {
        const std::string name = "f" + std::to_string(f) + "_";
        entries.push_back(
            testing::file(level + name + std::to_string(i), bytes));
      }
      level += "s" + std::to_string(i) + "/";
      entries.push_back(testing::dir(level));
    }
    return entries;
  };
  TempDir root;
  testing::build(root.path(), levels(0, 1));
  beforeFirstClimb = [&] {
    fs::rename(root.path() / "s0/s1/s2/s3/s4/s5/s6/s7/s8",
               root.path() / "moved");
    fs::rename(root.path() / "s0/s1/s2", root.path() / "gone");
    testing::build(root.path() / "s0/s1/s2", levels(3, 1000));
  };

  platform::ListingCache cache;
  const auto size =
      platform::sumTreeSize(root.str(), cache, climbWatchingOpenat);
  EXPECT_EQ(beforeFirstClimb, nullptr) << "the walk never climbed";
  ASSERT_TRUE(size);
  EXPECT_LE(*size, std::uint64_t{kFiles * (kDepth + 1)})
      << "bytes of the directory put in the ancestor's place were counted";
}

}  // namespace
}  // namespace quorvel

// The POSIX file-system services on real temporary trees: what only POSIX
// can show (modes, case variants side by side, mounts, unprivileged users,
// names that are not UTF-8). What every platform promises is in
// core/file_system_contract_test.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/native_file_system.h"
#include "platform/path.h"
#include "support/install_fixture.h"
#include "support/posix/mounts.h"
#include "support/posix/unprivileged.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
constexpr auto kMayBeLink = platform::LinkPolicy::MayBeLink;
using platform::CopyResult;
using platform::LocalDate;
using platform::MoveResult;
using testing::contentOf;
using testing::dated;
using testing::dir;
using testing::Entry;
using testing::file;
using testing::listFiles;
using testing::symlink;
using testing::TempDir;
using testing::withContent;

mode_t modeOf(const fs::path& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

class FileSystemTest : public ::testing::Test {
 protected:
  std::unique_ptr<platform::FileSystem> fs_ = platform::makeNativeFileSystem();
};

// An empty base is the root, as in "" + "/NaviOne.dll".
TEST_F(FileSystemTest, EmptyBaseIsTheRoot) {
  TempDir root;
  testing::build(root.path(), {file("poi_data/poi33.CLD")});
  EXPECT_TRUE(
      fs_->isOrdinaryFile("", root.str().substr(1) + "/POI_DATA/POI33.cld"));
}

// Without and within an open listing cache, as the survey and the run look
// names up: a lookup that took the first case variant listed would pass the
// one and fail the other, whatever order the directory keeps.
TEST_F(FileSystemTest, PrefersTheExactSpellingAmongCaseVariants) {
  testing::ScopedTimeZone tz("UTC0");
  TempDir root;
  testing::build(root.path(),
                 {dated("NaviOne.dll", "2011-10-20 12:00"),
                  dated("navione.dll", "2010-01-01 12:00"),
                  dated("POI_DATA/poi01.cld", "2011-01-01 12:00"),
                  dated("poi_data/poi01.cld", "2012-01-01 12:00")});
  for (const bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "within a listing cache" : "without a cache");
    auto fs = platform::makeNativeFileSystem();
    std::optional<platform::ListingCacheScope> cache;
    if (cached) cache.emplace(*fs);
    EXPECT_EQ(fs->modifiedDate(root.str(), "NaviOne.dll"),
              (LocalDate{2011, 10, 20}));
    EXPECT_EQ(fs->modifiedDate(root.str(), "navione.dll"),
              (LocalDate{2010, 1, 1}));
    EXPECT_EQ(fs->modifiedDate(root.str(), "POI_DATA/poi01.cld"),
              (LocalDate{2011, 1, 1}));
    EXPECT_EQ(fs->modifiedDate(root.str(), "poi_data/poi01.cld"),
              (LocalDate{2012, 1, 1}));
  }
}

TEST_F(FileSystemTest, ModifiedDateIsTheLocalDateOfAnOrdinaryFile) {
  TempDir root;
  {
    testing::ScopedTimeZone tz("CST-8");
    testing::build(root.path(), {dated("NaviOne.dll", "2011-09-01 00:30"),
                                 dir("dirAsFile/NaviOne.dll"),
                                 symlink("link.dll", "NaviOne.dll")});
    EXPECT_EQ(fs_->modifiedDate(root.str(), "navione.DLL"),
              (LocalDate{2011, 9, 1}));
  }
  {
    // The same instant is still the evening before in UTC.
    testing::ScopedTimeZone tz("UTC0");
    EXPECT_EQ(fs_->modifiedDate(root.str(), "NaviOne.dll"),
              (LocalDate{2011, 8, 31}));
  }
  EXPECT_EQ(fs_->modifiedDate(root.str() + "/dirAsFile", "NaviOne.dll"),
            std::nullopt);
  EXPECT_EQ(fs_->modifiedDate(root.str(), "link.dll"), std::nullopt);
  EXPECT_EQ(fs_->modifiedDate(root.str(), "missing.dll"), std::nullopt);
}

TEST_F(FileSystemTest, MoveAcrossDevicesFailsAndCopiesNothing) {
  testing::InstallFixture fixture({withContent("tatotblx.pak", "words")});
  testing::Tmpfs other("1m");
  if (!other.mounted()) GTEST_SKIP() << other.whyNot();
  EXPECT_EQ(fs_->moveNoReplace(fixture.mapDir(), other.dir(), "tatotblx.pak"),
            MoveResult::Failed);
  EXPECT_EQ(contentOf(fixture.mapPath() / "tatotblx.pak"), "words");
  EXPECT_TRUE(fs::is_empty(other.dir()));
}

// A file with one link gets its owner's write permission back and nothing
// else; one with more links keeps the mode every link shares (one of them
// lies outside), and nothing is ever changed through a symbolic link.
TEST_F(FileSystemTest, ClearAttributesMakesANormalFileOfASingleLinkOnly) {
  TempDir outside;
  Entry target = file("target.cld");
  target.readOnly = true;
  testing::build(outside.path(), {target});
  TempDir root;
  testing::build(
      root.path(),
      {file("POI_DATA/poi01.cld"), dir("dir.cld"),
       symlink("link.cld", (outside.path() / "target.cld").string())});
  ASSERT_EQ(link((outside.path() / "target.cld").c_str(),
                 (root.path() / "hardlink.cld").c_str()),
            0);
  const fs::path single = root.path() / "POI_DATA/poi01.cld";

  const struct {
    mode_t before;
    mode_t after;
  } modes[] = {
      {0444, 0644}, {0400, 0600}, {0555, 0755}, {0640, 0640}, {04444, 04644}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.before);
    ASSERT_EQ(chmod(single.c_str(), m.before), 0);
    EXPECT_TRUE(fs_->clearAttributes(root.str(), "poi_data/POI01.CLD"));
    EXPECT_EQ(modeOf(single), m.after);
  }
  EXPECT_TRUE(fs_->clearAttributes(root.str(), "hardlink.cld"));
  EXPECT_EQ(modeOf(root.path() / "hardlink.cld"), 0444u);
  EXPECT_FALSE(fs_->clearAttributes(root.str(), "link.cld"));
  EXPECT_EQ(modeOf(outside.path() / "target.cld"), 0444u);
  EXPECT_FALSE(fs_->clearAttributes(root.str(), "dir.cld"));
  EXPECT_FALSE(fs_->clearAttributes(root.str(), "missing.cld"));
}

// A tree whose every part but one locked directory the unprivileged user may
// read, with link loops the walk must not follow and a link to a large file
// outside it.
class TreeSizeTest : public FileSystemTest {
 protected:
  void SetUp() override {
    testing::build(outside_.path(), {file("huge.cld", 1u << 30)});
    testing::build(
        root_.path(),
        {file("NaviOne.dll", 1000), file("POI_DATA/POI01.cld", 2345),
         file("POI_DATA/locked/hidden.cld", 5000), file("deep/a/b/c/d.cld", 7),
         symlink("loop", "."), symlink("POI_DATA/up", ".."),
         symlink("big", (outside_.path() / "huge.cld").string())});
    fs::permissions(root_.path(), fs::perms(0755));
  }
  std::string mapDir() const { return root_.str(); }
  TempDir outside_;
  TempDir root_;
};

TEST_F(TreeSizeTest, CountsRegularFilesAtAnyDepthWithoutFollowingLinks) {
  EXPECT_EQ(fs_->treeSize(mapDir()), 1000u + 2345 + 5000 + 7);
  EXPECT_EQ(fs_->treeSize("/nonexistent-quorvel"), std::nullopt);
  EXPECT_EQ(fs_->treeSize(mapDir() + "/NaviOne.dll"), std::nullopt);
}

// A directory the walk may not enter gives no size at all, never a smaller
// one, and is named as what could not be read.
TEST_F(TreeSizeTest, GivesNoSizeWhenItCannotReadADirectoryEvenForRoot) {
  const auto walk = [this] {
    auto fs = platform::makeNativeFileSystem();
    platform::ListingCacheScope cache(*fs);
    const auto size = fs->treeSize(mapDir());
    const auto named = fs->failedLookupPath();
    const auto locked = fs->treeSize(mapDir() + "/POI_DATA/locked");
    return (size ? std::to_string(*size) : "none") + " " +
           (locked ? std::to_string(*locked) : "none") + " " +
           named.value_or("unnamed");
  };
  fs::permissions(root_.path() / "POI_DATA/locked", fs::perms(0));
  // Root reads anything, so the walk runs as an unprivileged user there.
  const auto result = geteuid() == 0 ? testing::runUnprivileged(walk) : walk();
  ASSERT_TRUE(result) << "could not run the walk as uid "
                      << testing::kUnprivilegedId;
  EXPECT_EQ(*result, "none none " + mapDir() + "/POI_DATA/locked");
}

TEST_F(FileSystemTest, NamesAreBytes) {
  TempDir root;
  testing::build(root.path(), {withContent("\xfe/\xff\xfeMAP.cld", "12345"),
                               file("\x80\x81", 10)});
  EXPECT_EQ(fs_->treeSize(root.str()), 15u);
  EXPECT_TRUE(fs_->isOrdinaryFile(root.str(), "\xfe/\xff\xfemap.CLD"));
  EXPECT_FALSE(fs_->isOrdinaryFile(root.str(), "\xfe/\xfe\xffmap.CLD"));
  EXPECT_FALSE(fs_->isOrdinaryFile(root.str(), std::string("\x80\0", 2)));
  EXPECT_FALSE(
      fs_->isOrdinaryFile(root.str() + std::string("\0", 1), "\x80\x81"));

  TempDir backup;
  testing::build(backup.path(), {dir("\xfe")});
  EXPECT_EQ(
      fs_->moveNoReplace(root.str(), backup.str(), "\xfe/\xff\xfeMap.cld"),
      MoveResult::Moved);
  EXPECT_EQ(contentOf(backup.path() / "\xfe/\xff\xfeMap.cld"), "12345");
}

TEST_F(FileSystemTest, RootDirectories) {
  EXPECT_TRUE(fs_->isRootDirectory(""));
  EXPECT_TRUE(fs_->isRootDirectory("/"));
  TempDir plain;
  EXPECT_FALSE(fs_->isRootDirectory(plain.str()));

  testing::Tmpfs card("1m");
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  EXPECT_TRUE(fs_->isRootDirectory(card.dir()));
  fs::create_directory(card.dir() + "/NaviOne");
  EXPECT_FALSE(fs_->isRootDirectory(card.dir() + "/NaviOne"));
  fs::create_directory_symlink(card.dir(), plain.path() / "card");
  EXPECT_TRUE(fs_->isRootDirectory(plain.str() + "/card"));
  // A bind mount shares the device of its parent.
  testing::ReadOnlyBind bound(plain.str());
  if (!bound.mounted()) GTEST_SKIP() << bound.whyNot();
  EXPECT_TRUE(fs_->isRootDirectory(bound.dir()));
}

TEST_F(FileSystemTest, CopyOntoAFullCardKeepsTheEarlierCopy) {
  testing::InstallFixture fixture(
      {file("NaviParamsFile/AddrParams.cld", 256 * 1024)});
  testing::Tmpfs card("64k");
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  testing::build(card.dir(),
                 {withContent("NaviParamsFile/AddrParams.cld", "old")});
  EXPECT_EQ(fs_->copyReplacing(fixture.mapDir(), card.dir(),
                               "NaviParamsFile/AddrParams.cld"),
            CopyResult::Failed);
  EXPECT_EQ(contentOf(card.dir() + "/NaviParamsFile/AddrParams.cld"), "old");
  EXPECT_EQ(listFiles(card.dir()),
            std::vector<std::string>{"NaviParamsFile/AddrParams.cld"});
}

TEST_F(FileSystemTest, ListingCacheAnswersASurveyFromTheWalk) {
  testing::InstallFixture fixture({file("NaviOne.dll"),
                                   file("POI_DATA/poi01.cld"),
                                   file("PT_DATA/pt010000.cld")});
  const std::string map = fixture.mapDir();
  {
    platform::ListingCacheScope outer(*fs_);
    platform::ListingCacheScope inner(*fs_);
    ASSERT_TRUE(fs_->treeSize(map));
    // Changes made behind the cache's back stay unseen while it is open:
    // the probes ask the walk's listings, not the directories.
    testing::build(fixture.mapPath(), {file("POI_DATA/POI02.cld")});
    fs::remove(fixture.mapPath() / "PT_DATA/pt010000.cld");
    EXPECT_FALSE(fs_->isOrdinaryFile(map, "POI_DATA/POI02.cld"));
    EXPECT_TRUE(fs_->isOrdinaryFile(map, "PT_DATA/PT010000.CLD"));
  }
  // Closed: nothing is kept.
  EXPECT_TRUE(fs_->isOrdinaryFile(map, "POI_DATA/POI02.cld"));
  EXPECT_FALSE(fs_->isOrdinaryFile(map, "PT_DATA/PT010000.CLD"));
}

}  // namespace
}  // namespace quorvel

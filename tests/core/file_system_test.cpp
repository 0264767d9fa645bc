// The POSIX file-system services on real temporary trees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/native_file_system.h"
#include "platform/path.h"
#include "support/install_fixture.h"
#include "support/mounts.h"
#include "support/unprivileged.h"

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

// Uses lstat, so a link is reported with its own mode and not its target's. The mask drops the
// file type and keeps the permissions together with the setuid, setgid and sticky bits.
mode_t modeOf(const fs::path& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Each test gets its own services object. TreeSizeTest below builds on this fixture and adds a
// prepared tree.
class FileSystemTest : public ::testing::Test {
 protected:
  std::unique_ptr<platform::FileSystem> fs_ = platform::makeNativeFileSystem();
};

TEST_F(FileSystemTest, FindsOrdinaryFilesInAnyCaseNeverThroughLinks) {
  TempDir root;
  // Both links lead to things that exist: one to the file itself, the other to its directory. Any
  // false below for a path through them comes from the link and not from a missing target.
  testing::build(root.path(),
                 {file("poi_data/poi33.CLD"), dir("dirAsFile/NaviOne.dll"),
                  symlink("linkAsFile/NaviOne.dll", "../poi_data/poi33.CLD"),
                  symlink("linkedDir", "poi_data")});
  // The last five names are refused for their form or kind: a directory, names with "..", "." or a
  // doubled slash, and the empty name. POSIX itself would resolve the dotted and doubled ones to
  // the file.
  const struct {
    const char* relative;
    bool ordinary;
  } cases[] = {
      {"poi_data/poi33.CLD", true},
      {"POI_DATA/POI33.cld", true},
      {"Poi_Data/poi33.cld", true},
      {"POI_DATA/POI34.cld", false},
      {"dirAsFile/NaviOne.dll", false},
      {"linkAsFile/NaviOne.dll", false},
      {"linkedDir/poi33.CLD", false},
      {"LINKEDDIR/POI33.CLD", false},
      {"poi_data", false},
      {"poi_data/../poi_data/poi33.CLD", false},
      {"./poi_data/poi33.CLD", false},
      {"poi_data//poi33.CLD", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fs_->isOrdinaryFile(root.str(), c.relative), c.ordinary)
        << c.relative;
  }
  // The base itself is the user's choice and may be a link.
  EXPECT_TRUE(fs_->isOrdinaryFile(root.str() + "/linkedDir", "POI33.cld"));
  // An empty base is the root, as in "" + "/NaviOne.dll".
  EXPECT_TRUE(
      fs_->isOrdinaryFile("", root.str().substr(1) + "/POI_DATA/POI33.cld"));
}

TEST_F(FileSystemTest, PrefersTheExactSpellingAmongCaseVariants) {
  testing::ScopedTimeZone tz("UTC0");
  TempDir root;
  // Two files whose names differ only in case, dated a year apart, so the date that comes back
  // tells which one was read. Taking the first match in directory order could give the wrong one.
  testing::build(root.path(), {dated("NaviOne.dll", "2011-10-20 12:00"),
                               dated("navione.dll", "2010-01-01 12:00")});
  EXPECT_EQ(fs_->modifiedDate(root.str(), "NaviOne.dll"),
            (LocalDate{2011, 10, 20}));
  EXPECT_EQ(fs_->modifiedDate(root.str(), "navione.dll"),
            (LocalDate{2010, 1, 1}));
}

TEST_F(FileSystemTest, PrefixProbeCountsFilesAndDirectoriesButNotLinks) {
  const struct {
    std::vector<Entry> entries;
    bool found;
  } cases[] = {
      {{file("RES_800.dat")}, true},
      {{dir("RES_480")}, true},
      {{file("res_lower")}, true},
      {{file("RES_")}, true},
      {{file("target"), symlink("RES_link", "target")}, false},
      {{dir("target"), symlink("RES_dir", "target")}, false},
      {{file("NORES_x"), file("RE_S")}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    TempDir root;
    testing::build(root.path(), c.entries);
    // The label is the path of the last entry, the one each case is about. The check for an empty
    // list comes first because back() on an empty vector is undefined.
    EXPECT_EQ(fs_->hasEntryWithPrefix(root.str(), "RES_"), c.found)
        << (c.entries.empty() ? "(empty)" : c.entries.back().path);
  }
  EXPECT_FALSE(fs_->hasEntryWithPrefix("/nonexistent-quorvel", "RES_"));
}

TEST_F(FileSystemTest, ModifiedDateIsTheLocalDateOfAnOrdinaryFile) {
  TempDir root;
  {
    // In POSIX notation the sign is reversed: "CST-8" is eight hours ahead of UTC. 00:30 on 1
    // September there is 16:30 on 31 August in UTC.
    testing::ScopedTimeZone tz("CST-8");
    testing::build(root.path(), {dated("NaviOne.dll", "2011-09-01 00:30"),
                                 dir("dirAsFile/NaviOne.dll"),
                                 symlink("link.dll", "NaviOne.dll")});
    // The file is stamped and read in the same zone here, so the date is the one it was given. The
    // zone is put back when the block ends.
    EXPECT_EQ(fs_->modifiedDate(root.str(), "navione.DLL"),
              (LocalDate{2011, 9, 1}));
  }
  {
    // The same instant is still the evening before in UTC.
    testing::ScopedTimeZone tz("UTC0");
    EXPECT_EQ(fs_->modifiedDate(root.str(), "NaviOne.dll"),
              (LocalDate{2011, 8, 31}));
  }
  // A directory, a link and a missing name all give no date, although the link's target has one.
  EXPECT_EQ(fs_->modifiedDate(root.str() + "/dirAsFile", "NaviOne.dll"),
            std::nullopt);
  EXPECT_EQ(fs_->modifiedDate(root.str(), "link.dll"), std::nullopt);
  EXPECT_EQ(fs_->modifiedDate(root.str(), "missing.dll"), std::nullopt);
}

TEST_F(FileSystemTest, MoveResolvesCaseAndKeepsTheGivenSpelling) {
  testing::InstallFixture fixture(
      {withContent("poi_data/poi33.CLD", "map"), file("poi_data/other.cld")});
  testing::build(fixture.backupPath(), {dir("POI_DATA")});
  const std::string backup = fixture.backupPath().string();

  // Two resolutions happen in one call: the source is looked up without regard to case, and the
  // new name is written exactly as the caller spelled it.
  EXPECT_EQ(fs_->moveNoReplace(fixture.mapDir(), backup, "POI_DATA/POI33.cld"),
            MoveResult::Moved);
  EXPECT_EQ(listFiles(fixture.backupPath()),
            std::vector<std::string>{"POI_DATA/POI33.cld"});
  EXPECT_EQ(contentOf(fixture.backupPath() / "POI_DATA/POI33.cld"), "map");
  // The other file in the same directory shows that the source directory is neither moved nor
  // removed.
  EXPECT_EQ(listFiles(fixture.mapPath()),
            std::vector<std::string>{"poi_data/other.cld"});
}

TEST_F(FileSystemTest, MoveNeverReplacesAndLeavesBothFilesAsTheyWere) {
  // The first pair is an exact clash, which the kernel can detect. The other two clash only when
  // case is ignored, which a case-sensitive kernel does not see.
  const struct {
    const char* taken;  // in the backup
    const char* moved;
  } cases[] = {
      {"POI_DATA/POI33.cld", "POI_DATA/POI33.cld"},
      {"POI_DATA/poi33.CLD", "POI_DATA/POI33.cld"},
      {"tatotblx.PAK", "tatotblx.pak"},
  };
  for (const auto& c : cases) {
    // A new map and backup for each pair, so that files left by one case cannot take the name in
    // the next.
    testing::InstallFixture fixture({withContent(c.moved, "new")});
    testing::build(fixture.backupPath(), {withContent(c.taken, "old")});
    EXPECT_EQ(fs_->moveNoReplace(fixture.mapDir(),
                                 fixture.backupPath().string(), c.moved),
              MoveResult::Failed)
        << c.taken;
    EXPECT_EQ(contentOf(fixture.mapPath() / c.moved), "new") << c.taken;
    EXPECT_EQ(contentOf(fixture.backupPath() / c.taken), "old") << c.taken;
    EXPECT_EQ(listFiles(fixture.backupPath()),
              std::vector<std::string>{c.taken});
  }
}

TEST_F(FileSystemTest, MoveOfAnythingButAnOrdinaryFileIsSourceAbsent) {
  TempDir outside;
  testing::build(outside.path(), {withContent("secret.cld", "keep")});
  testing::InstallFixture fixture(
      {symlink("camera.cld", (outside.path() / "secret.cld").string()),
       dir("NAVICMR.CLD"), symlink("PT_DATA", outside.str())});
  // Gives the move a destination to go to, so PT_DATA/secret.cld is turned down because of its
  // source.
  testing::build(fixture.backupPath(), {dir("PT_DATA")});
  const std::string backup = fixture.backupPath().string();
  // The four names stand for a link, a directory, a missing file and a file behind a linked
  // directory. None is something to move, and the caller gets the same answer for each.
  for (const char* name :
       {"camera.cld", "NAVICMR.CLD", "missing.cld", "PT_DATA/secret.cld"}) {
    EXPECT_EQ(fs_->moveNoReplace(fixture.mapDir(), backup, name),
              MoveResult::SourceAbsent)
        << name;
  }
  EXPECT_EQ(contentOf(outside.path() / "secret.cld"), "keep");
  // The link itself was not moved either, nor replaced by the file it points to.
  EXPECT_TRUE(fs::is_symlink(fixture.mapPath() / "camera.cld"));
  EXPECT_TRUE(listFiles(fixture.backupPath()).empty());
}

TEST_F(FileSystemTest, MoveFailsWhenTheDestinationDirectoryIsMissing) {
  testing::InstallFixture fixture({withContent("PT_DATA/pt010000.cld", "x")});
  // The move does not create PT_DATA in the backup. The file stays in the map with its content.
  EXPECT_EQ(fs_->moveNoReplace(fixture.mapDir(), fixture.backupPath().string(),
                               "PT_DATA/pt010000.cld"),
            MoveResult::Failed);
  EXPECT_EQ(contentOf(fixture.mapPath() / "PT_DATA/pt010000.cld"), "x");
}

TEST_F(FileSystemTest, NeverMovesOrCopiesIntoABackupDirectoryThatIsALink) {
  TempDir elsewhere;
  testing::build(elsewhere.path(), {dir("POI_DATA"), dir("NaviParamsFile")});
  testing::InstallFixture fixture(
      {withContent("POI_DATA/POI01.cld", "map"),
       withContent("NaviParamsFile/AddrParams.cld", "book")});
  // Takes the place of the backup directory before any call is made. Its target contains the
  // needed subdirectories, so only the refusal of links can make the calls below fail.
  fs::create_directory_symlink(elsewhere.path(), fixture.backupPath());
  const std::string backup = fixture.backupPath().string();
  EXPECT_EQ(fs_->moveNoReplace(fixture.mapDir(), backup, "POI_DATA/POI01.cld"),
            MoveResult::Failed);
  EXPECT_EQ(fs_->copyReplacing(fixture.mapDir(), backup,
                               "NaviParamsFile/AddrParams.cld"),
            CopyResult::Failed);
  EXPECT_FALSE(
      fs_->createDirectory(backup, "PT_DATA", platform::LinkPolicy::NotALink));
  // The source must survive the refusal as well, not just the directory behind the link.
  EXPECT_EQ(contentOf(fixture.mapPath() / "POI_DATA/POI01.cld"), "map");
  EXPECT_TRUE(listFiles(elsewhere.path()).empty());
  EXPECT_FALSE(fs::exists(elsewhere.path() / "PT_DATA"));
}

TEST_F(FileSystemTest, MoveAcrossDevicesFailsAndCopiesNothing) {
  testing::InstallFixture fixture({withContent("tatotblx.pak", "words")});
  // A tmpfs is a device of its own, and a rename cannot cross devices. Making one may not be
  // possible here, in which case the test is skipped.
  testing::Tmpfs other("1m");
  if (!other.mounted()) GTEST_SKIP() << other.whyNot();
  // There is no fallback to copying and deleting, so a move is a rename or nothing. The empty
  // directory below shows that not even a partial file was begun.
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
  // Built read-only, which the later checks expect to be the mode 0444.
  Entry target = file("target.cld");
  target.readOnly = true;
  testing::build(outside.path(), {target});
  TempDir root;
  testing::build(
      root.path(),
      {file("POI_DATA/poi01.cld"), dir("dir.cld"),
       symlink("link.cld", (outside.path() / "target.cld").string())});
  // Gives the outside file a second name within the tree. A change of mode through either name
  // would show under both, as they share one inode.
  ASSERT_EQ(link((outside.path() / "target.cld").c_str(),
                 (root.path() / "hardlink.cld").c_str()),
            0);
  const fs::path single = root.path() / "POI_DATA/poi01.cld";

  // Only the owner's write bit 0200 is added: 0444 becomes 0644 and 0555 becomes 0755. 0640 has
  // the bit already and stays, and in 04444 the setuid bit is kept.
  const struct {
    mode_t before;
    mode_t after;
  } modes[] = {
      {0444, 0644}, {0400, 0600}, {0555, 0755}, {0640, 0640}, {04444, 04644}};
  for (const auto& m : modes) {
    // The trace prints the mode in decimal, so 0444 appears as 292.
    SCOPED_TRACE(m.before);
    ASSERT_EQ(chmod(single.c_str(), m.before), 0);
    EXPECT_TRUE(fs_->clearAttributes(root.str(), "poi_data/POI01.CLD"));
    EXPECT_EQ(modeOf(single), m.after);
  }
  // Succeeds without changing anything: for a file with several links, keeping the shared mode is
  // the intended result. A symbolic link, a directory and a missing name are failures instead.
  EXPECT_TRUE(fs_->clearAttributes(root.str(), "hardlink.cld"));
  EXPECT_EQ(modeOf(root.path() / "hardlink.cld"), 0444u);
  EXPECT_FALSE(fs_->clearAttributes(root.str(), "link.cld"));
  EXPECT_EQ(modeOf(outside.path() / "target.cld"), 0444u);
  EXPECT_FALSE(fs_->clearAttributes(root.str(), "dir.cld"));
  EXPECT_FALSE(fs_->clearAttributes(root.str(), "missing.cld"));
}

// A tree whose every part but one locked directory the unprivileged user may
// read, with link loops the walk must not follow.
class TreeSizeTest : public FileSystemTest {
 protected:
  // /proc/kcore reports an enormous size, so following "big" would swamp the sum. The "locked"
  // directory is still readable here; a test that needs it closed does that itself.
  void SetUp() override {
    testing::build(
        root_.path(),
        {file("NaviOne.dll", 1000), file("POI_DATA/POI01.cld", 2345),
         file("POI_DATA/locked/hidden.cld", 5000), file("deep/a/b/c/d.cld", 7),
         symlink("loop", "."), symlink("POI_DATA/up", ".."),
         symlink("big", "/proc/kcore")});
    // Lets other users list and enter the root. The unprivileged walk would otherwise fail at the
    // first directory and not at the locked one.
    fs::permissions(root_.path(), fs::perms(0755));
  }
  std::string mapDir() const { return root_.str(); }
  TempDir root_;
};

TEST_F(TreeSizeTest, CountsRegularFilesAtAnyDepthWithoutFollowingLinks) {
  // The sum is 8352 bytes, including the 5000 in "locked", which has its normal permissions in
  // this test.
  EXPECT_EQ(fs_->treeSize(mapDir()), 1000u + 2345 + 5000 + 7);
  EXPECT_EQ(fs_->treeSize("/nonexistent-quorvel"), std::nullopt);
  EXPECT_EQ(fs_->treeSize(mapDir() + "/NaviOne.dll"), std::nullopt);
}

TEST_F(TreeSizeTest, SkipsWhatItCannotReadEvenForRoot) {
  // Makes its own services object and returns both results as one text, such as "3352 none", so
  // the same function can be run directly or under another user.
  const auto walk = [this] {
    auto fs = platform::makeNativeFileSystem();
    const auto size = fs->treeSize(mapDir());
    const auto locked = fs->treeSize(mapDir() + "/POI_DATA/locked");
    return (size ? std::to_string(*size) : "none") + " " +
           (locked ? std::to_string(*locked) : "none");
  };
  // Done after SetUp has created the file inside, since nothing could be added without permission
  // afterwards except by root.
  fs::permissions(root_.path() / "POI_DATA/locked", fs::perms(0));
  // Root reads anything, so the walk runs as an unprivileged user there.
  const auto result = geteuid() == 0 ? testing::runUnprivileged(walk) : walk();
  ASSERT_TRUE(result) << "could not run the walk as uid "
                      << testing::kUnprivilegedId;
  // A locked directory below the root is left out, so the sum lacks its 5000 bytes and is 3352.
  // When the locked directory is itself the root of the walk, there is no size at all.
  EXPECT_EQ(*result, std::to_string(1000 + 2345 + 7) + " none");
}

TEST_F(FileSystemTest, NamesAreBytes) {
  TempDir root;
  // These names are not valid UTF-8, so any conversion to text on the way would lose or change
  // them. The sizes are 5 and 10 bytes.
  testing::build(root.path(), {withContent("\xfe/\xff\xfeMAP.cld", "12345"),
                               file("\x80\x81", 10)});
  EXPECT_EQ(fs_->treeSize(root.str()), 15u);
  // Case is folded for the ASCII letters, and the other bytes must match exactly. With \xff and
  // \xfe exchanged, the name is a different one.
  EXPECT_TRUE(fs_->isOrdinaryFile(root.str(), "\xfe/\xff\xfemap.CLD"));
  EXPECT_FALSE(fs_->isOrdinaryFile(root.str(), "\xfe/\xfe\xffmap.CLD"));
  EXPECT_FALSE(fs_->isOrdinaryFile(root.str(), std::string("\x80\0", 2)));
  // A C call would stop reading the base at the zero byte and find the file in the real directory.
  // The zero must make the name invalid instead.
  EXPECT_FALSE(
      fs_->isOrdinaryFile(root.str() + std::string("\0", 1), "\x80\x81"));

  TempDir backup;
  testing::build(backup.path(), {dir("\xfe")});
  // The new name keeps its raw bytes and takes the requested letter case, "Map.cld" in place of
  // "MAP.cld".
  EXPECT_EQ(
      fs_->moveNoReplace(root.str(), backup.str(), "\xfe/\xff\xfeMap.cld"),
      MoveResult::Moved);
  EXPECT_EQ(contentOf(backup.path() / "\xfe/\xff\xfeMap.cld"), "12345");
}

TEST_F(FileSystemTest, CreatesOneDirectoryLevel) {
  TempDir root;
  testing::build(root.path(), {dir("poi_data"), file("file")});
  const std::string base = root.str();
  EXPECT_TRUE(fs_->createDirectory(base, "Tarix地图减肥备份", kMayBeLink));
  EXPECT_TRUE(fs::is_directory(root.path() / "Tarix地图减肥备份"));
  // Repeating the call fails, as do another spelling of an existing directory, the name of a file
  // and a parent that is not there.
  EXPECT_FALSE(fs_->createDirectory(base, "Tarix地图减肥备份", kMayBeLink));
  EXPECT_FALSE(fs_->createDirectory(base, "POI_DATA", kMayBeLink));
  EXPECT_FALSE(fs_->createDirectory(base, "FILE", kMayBeLink));
  EXPECT_FALSE(fs_->createDirectory(base + "/missing", "PT_DATA", kMayBeLink));
  // On a case-sensitive system POI_DATA could have been made next to poi_data, so the refusal has
  // to come from comparing names.
  EXPECT_FALSE(fs::exists(root.path() / "POI_DATA"));
}

TEST_F(FileSystemTest, RootDirectories) {
  // The empty string counts as the root here too, in line with the empty base accepted by
  // isOrdinaryFile.
  EXPECT_TRUE(fs_->isRootDirectory(""));
  EXPECT_TRUE(fs_->isRootDirectory("/"));
  TempDir plain;
  EXPECT_FALSE(fs_->isRootDirectory(plain.str()));

  testing::Tmpfs card("1m");
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  // The top of a mounted card is a root, while a directory on it is not. A link that leads to the
  // top is followed and counts as well.
  EXPECT_TRUE(fs_->isRootDirectory(card.dir()));
  fs::create_directory(card.dir() + "/NaviOne");
  EXPECT_FALSE(fs_->isRootDirectory(card.dir() + "/NaviOne"));
  fs::create_directory_symlink(card.dir(), plain.path() / "card");
  EXPECT_TRUE(fs_->isRootDirectory(plain.str() + "/card"));
  // A bind mount shares the device of its parent.
  testing::ReadOnlyBind bound(plain.str());
  if (!bound.mounted()) GTEST_SKIP() << bound.whyNot();
  // Comparing the directory's device with its parent's is therefore not enough to recognise this
  // mount.
  EXPECT_TRUE(fs_->isRootDirectory(bound.dir()));
}

TEST_F(FileSystemTest, CopyReplacesAnEarlierCopyUnderItsOwnSpelling) {
  testing::InstallFixture fixture(
      {withContent("NaviParamsFile/AddrParams.cld", "new")});
  // An earlier copy spelled differently in both levels. Writing to the requested name would leave
  // two copies that differ only in case.
  testing::build(fixture.backupPath(),
                 {withContent("naviparamsfile/addrparams.CLD", "old")});
  const std::string relative = "NaviParamsFile/AddrParams.cld";
  EXPECT_EQ(fs_->copyReplacing(fixture.mapDir(), fixture.backupPath().string(),
                               relative),
            CopyResult::Copied);
  // Exactly one file, under the old spelling, now with the new content.
  EXPECT_EQ(listFiles(fixture.backupPath()),
            std::vector<std::string>{"naviparamsfile/addrparams.CLD"});
  EXPECT_EQ(contentOf(fixture.backupPath() / "naviparamsfile/addrparams.CLD"),
            "new");
  EXPECT_EQ(contentOf(fixture.mapPath() / relative), "new");

  // Nothing to copy is reported apart from a failed copy, so a caller can treat the two
  // differently.
  EXPECT_EQ(fs_->copyReplacing(fixture.mapDir(), fixture.backupPath().string(),
                               "NaviParamsFile/missing.cld"),
            CopyResult::SourceAbsent);
}

TEST_F(FileSystemTest, CopyMakesAFreshCopy) {
  testing::InstallFixture fixture(
      {withContent("NaviParamsFile/AddrParams.cld", "addresses")});
  testing::build(fixture.backupPath(), {dir("NaviParamsFile")});
  const std::string relative = "NaviParamsFile/AddrParams.cld";
  EXPECT_EQ(fs_->copyReplacing(fixture.mapDir(), fixture.backupPath().string(),
                               relative),
            CopyResult::Copied);
  // No earlier file fixes the spelling, so it is the requested one. The list also shows that no
  // working file remains.
  EXPECT_EQ(listFiles(fixture.backupPath()),
            std::vector<std::string>{relative});
  EXPECT_EQ(contentOf(fixture.backupPath() / relative), "addresses");
}

TEST_F(FileSystemTest, CopyOntoAFullCardKeepsTheEarlierCopy) {
  // The source is 256 KiB and the card holds 64 KiB, so the copy must run out of space partway.
  testing::InstallFixture fixture(
      {file("NaviParamsFile/AddrParams.cld", 256 * 1024)});
  testing::Tmpfs card("64k");
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  testing::build(card.dir(),
                 {withContent("NaviParamsFile/AddrParams.cld", "old")});
  EXPECT_EQ(fs_->copyReplacing(fixture.mapDir(), card.dir(),
                               "NaviParamsFile/AddrParams.cld"),
            CopyResult::Failed);
  // The old content can survive only if the new data is not written over it before the copy is
  // complete. The listing then shows that the unfinished data was cleared away.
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
    // Two scopes overlap on the same services object, and both end at the closing brace. The cache
    // must work when it is opened again while already open.
    platform::ListingCacheScope outer(*fs_);
    platform::ListingCacheScope inner(*fs_);
    ASSERT_TRUE(fs_->treeSize(map));
    // Changes made behind the cache's back stay unseen while it is open:
    // the probes ask the walk's listings, not the directories.
    testing::build(fixture.mapPath(), {file("POI_DATA/POI02.cld")});
    // One file is added and another removed without the services, so the two answers below are
    // both out of date on purpose.
    fs::remove(fixture.mapPath() / "PT_DATA/pt010000.cld");
    EXPECT_FALSE(fs_->isOrdinaryFile(map, "POI_DATA/POI02.cld"));
    EXPECT_TRUE(fs_->isOrdinaryFile(map, "PT_DATA/PT010000.CLD"));
  }
  // Closed: nothing is kept.
  EXPECT_TRUE(fs_->isOrdinaryFile(map, "POI_DATA/POI02.cld"));
  // Both answers are now the reverse of those inside the block, which shows that the directories
  // are read again once the scopes have ended.
  EXPECT_FALSE(fs_->isOrdinaryFile(map, "PT_DATA/PT010000.CLD"));
}

TEST_F(FileSystemTest, ListingCacheFollowsTheProgramsOwnChanges) {
  testing::InstallFixture fixture({withContent("POI_DATA/POI01.cld", "a"),
                                   file("PT_DATA/pt010000.cld"),
                                   file("NaviParamsFile/AddrParams.cld")});
  TempDir other;
  testing::build(other.path(), {withContent("POI_DATA/poi01.CLD", "b")});
  testing::build(fixture.backupPath(), {dir("POI_DATA")});
  const std::string map = fixture.mapDir();
  const std::string backup = fixture.backupPath().string();
  // Opened after the trees are built, so that nothing made by the test's own setup is missing from
  // the listings.
  platform::ListingCacheScope cache(*fs_);

  // Makes the cache learn the backup as it is before the move. A later answer can then be right
  // only if the move updated the listing.
  EXPECT_FALSE(fs_->isOrdinaryFile(backup, "POI_DATA/POI01.cld"));
  EXPECT_FALSE(fs_->hasEntryWithPrefix(backup, "PT_"));
  EXPECT_EQ(fs_->moveNoReplace(map, backup, "POI_DATA/POI01.cld"),
            MoveResult::Moved);
  // The moved file has left one listing and entered the other, and is found there in any letter
  // case.
  EXPECT_TRUE(fs_->isOrdinaryFile(backup, "poi_data/poi01.cld"));
  EXPECT_FALSE(fs_->isOrdinaryFile(map, "POI_DATA/POI01.cld"));
  // Taken in another case: only the kept listing knows, the kernel of a
  // case-sensitive file system would take the name.
  EXPECT_EQ(fs_->moveNoReplace(other.str(), backup, "POI_DATA/poi01.CLD"),
            MoveResult::Failed);
  // The refused file is still in its own place, unchanged.
  EXPECT_EQ(contentOf(other.path() / "POI_DATA/poi01.CLD"), "b");

  EXPECT_TRUE(fs_->createDirectory(backup, "PT_DATA", kMayBeLink));
  // The directory just made is found by its prefix, and the next move can go into it at once.
  EXPECT_TRUE(fs_->hasEntryWithPrefix(backup, "pt_"));
  EXPECT_EQ(fs_->moveNoReplace(map, backup, "PT_DATA/pt010000.cld"),
            MoveResult::Moved);
  EXPECT_TRUE(fs_->createDirectory(backup, "NaviParamsFile", kMayBeLink));
  // Asked before the copy, to leave an empty listing behind that the copy has to extend.
  EXPECT_FALSE(fs_->isOrdinaryFile(backup, "NaviParamsFile/AddrParams.cld"));
  EXPECT_EQ(fs_->copyReplacing(map, backup, "NaviParamsFile/AddrParams.cld"),
            CopyResult::Copied);
  EXPECT_TRUE(fs_->isOrdinaryFile(backup, "NaviParamsFile/AddrParams.cld"));
  // The last check goes to the disk and not to the cache. POI01.cld keeps the spelling of the
  // first move, as the second one was refused.
  EXPECT_EQ(
      listFiles(fixture.backupPath()),
      (std::vector<std::string>{"NaviParamsFile/AddrParams.cld",
                                "POI_DATA/POI01.cld", "PT_DATA/pt010000.cld"}));
}

}  // namespace
}  // namespace quorvel

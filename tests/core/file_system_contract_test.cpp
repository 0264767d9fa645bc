// What every platform's file-system services promise, on real temporary
// trees: run against the POSIX services on Linux and the Windows services
// under Wine. Relative names join their levels with the platform's
// separator; where this platform cannot make a case's links faithfully, the
// case is left out and the test says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "catalogue/install_layout.h"
#include "platform/native_file_system.h"
#include "platform/path.h"
#include "support/install_fixture.h"
#include "support/renumbering_card.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
// For directories made under a base the user chose. Writing into the backup directory is tested
// with NotALink instead.
constexpr auto kMayBeLink = platform::LinkPolicy::MayBeLink;
using platform::CopyResult;
using platform::MoveResult;
using testing::CaseSkips;
using testing::contentOf;
using testing::dir;
using testing::Entry;
using testing::file;
using testing::listFiles;
using testing::symlink;
using testing::TempDir;
using testing::u8path;
using testing::utf8;
using testing::withContent;

// A relative name written with '/', in the platform's form.
std::string rel(std::string name) {
  // Works on its own copy of the name. Only names handed to the services go through here; the
  // lists that listFiles returns are compared with '/' as they are.
  std::replace(name.begin(), name.end(), '/', platform::kSeparator);
  return name;
}

// GoogleTest constructs a new fixture object for each test, so every test gets its own file system
// and no listing kept by one can answer in another.
class FileSystemContract : public ::testing::Test {
 protected:
  std::unique_ptr<platform::FileSystem> fs_ = platform::makeNativeFileSystem();
};

TEST_F(FileSystemContract, FindsOrdinaryFilesInAnyCaseNeverThroughLinks) {
  const std::vector<Entry> fileLink = {
      symlink("linkAsFile/NaviOne.dll", "../poi_data/poi33.CLD")};
  CaseSkips skips;
  // The link to a file is tried separately because a platform may be unable to make it. The
  // remaining cases still run without it, and the skip is raised at the very end, after their
  // expectations have been checked.
  const bool withFileLink = !skips.skip("a link to a file", fileLink);
  TempDir root;
  std::vector<Entry> entries = {file("poi_data/poi33.CLD"),
                                dir("dirAsFile/NaviOne.dll"),
                                symlink("linkedDir", "poi_data")};
  if (withFileLink) entries.push_back(fileLink[0]);
  testing::build(root.path(), entries);
  // The table covers three rules: letter case is ignored in each level, the name must lead to a
  // regular file without passing a link, and the relative name must be plain. Empty names, ".",
  // ".." and doubled separators are refused even where the system would resolve them to an
  // existing file.
  const struct {
    const char* relative;
    bool ordinary;
  } cases[] = {
      {"poi_data/poi33.CLD", true},
      {"POI_DATA/POI33.cld", true},
      {"Poi_Data/poi33.cld", true},
      {"POI_DATA/POI34.cld", false},
      {"dirAsFile/NaviOne.dll", false},
      {"linkedDir/poi33.CLD", false},
      {"LINKEDDIR/POI33.CLD", false},
      {"poi_data", false},
      {"poi_data/../poi_data/poi33.CLD", false},
      {"./poi_data/poi33.CLD", false},
      {"poi_data//poi33.CLD", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fs_->isOrdinaryFile(root.str(), rel(c.relative)), c.ordinary)
        << c.relative;
  }
  if (withFileLink) {
    // The link's target exists and is an ordinary file, so an answer that followed the link would
    // be true.
    EXPECT_FALSE(
        fs_->isOrdinaryFile(root.str(), rel("linkAsFile/NaviOne.dll")));
  }
  // The base itself is the user's choice and may be a link.
  EXPECT_TRUE(fs_->isOrdinaryFile(platform::joinPath(root.str(), "linkedDir"),
                                  "POI33.cld"));
  if (!skips.empty()) GTEST_SKIP() << skips.why();
}

TEST_F(FileSystemContract, PrefixProbeCountsFilesAndDirectoriesButNotLinks) {
  // "res_lower" shows that the prefix is matched without regard to case, and "RES_" that nothing
  // has to follow it. "NORES_x" contains the prefix, but not at its start.
  const struct {
    const char* name;
    std::vector<Entry> entries;
    bool found;
  } cases[] = {
      {"file", {file("RES_800.dat")}, true},
      {"directory", {dir("RES_480")}, true},
      {"lower case", {file("res_lower")}, true},
      {"the prefix itself", {file("RES_")}, true},
      {"link to a file",
       {file("target"), symlink("RES_link", "target")},
       false},
      {"link to a directory",
       {dir("target"), symlink("RES_dir", "target")},
       false},
      {"near misses", {file("NORES_x"), file("RE_S")}, false},
      {"empty", {}, false},
  };
  CaseSkips skips;
  for (const auto& c : cases) {
    // Skipped before the directory is made, so that a case this platform cannot build leaves the
    // others untouched.
    if (skips.skip(c.name, c.entries)) continue;
    TempDir root;
    testing::build(root.path(), c.entries);
    EXPECT_EQ(fs_->hasEntryWithPrefix(root.str(), "RES_"), c.found) << c.name;
  }
  TempDir root;
  // A directory that is not there has no matching entry; the probe answers false and does not
  // report an error.
  EXPECT_FALSE(fs_->hasEntryWithPrefix(
      platform::joinPath(root.str(), "nonexistent"), "RES_"));
  if (!skips.empty()) GTEST_SKIP() << skips.why();
}

TEST_F(FileSystemContract, MoveResolvesCaseAndKeepsTheGivenSpelling) {
  testing::InstallFixture fixture(
      {withContent("poi_data/poi33.CLD", "map"), file("poi_data/other.cld")});
  // The destination's directory has to exist beforehand, since a move makes none. Its spelling
  // differs from the source's, so both sides must be resolved: the source is found as
  // poi_data/poi33.CLD and arrives as POI_DATA/POI33.cld.
  testing::build(fixture.backupPath(), {dir("POI_DATA")});
  const std::string backup = utf8(fixture.backupPath());

  EXPECT_EQ(
      fs_->moveNoReplace(fixture.mapDir(), backup, rel("POI_DATA/POI33.cld")),
      MoveResult::Moved);
  EXPECT_EQ(listFiles(fixture.backupPath()),
            std::vector<std::string>{"POI_DATA/POI33.cld"});
  EXPECT_EQ(contentOf(fixture.backupPath() / "POI_DATA/POI33.cld"), "map");
  // The neighbour stays, and with it the source directory: a move takes one file and nothing
  // around it.
  EXPECT_EQ(listFiles(fixture.mapPath()),
            std::vector<std::string>{"poi_data/other.cld"});
}

TEST_F(FileSystemContract, MoveNeverReplacesAndLeavesBothFilesAsTheyWere) {
  // In the second and third cases the taken name differs from the moved one only in letter case. A
  // case-sensitive system would accept both side by side, so the services have to compare names
  // themselves.
  const struct {
    const char* taken;  // in the backup
    const char* moved;
  } cases[] = {
      {"POI_DATA/POI33.cld", "POI_DATA/POI33.cld"},
      {"POI_DATA/poi33.CLD", "POI_DATA/POI33.cld"},
      {"tatotblx.PAK", "tatotblx.pak"},
  };
  for (const auto& c : cases) {
    testing::InstallFixture fixture({withContent(c.moved, "new")});
    testing::build(fixture.backupPath(), {withContent(c.taken, "old")});
    EXPECT_EQ(fs_->moveNoReplace(fixture.mapDir(), utf8(fixture.backupPath()),
                                 rel(c.moved)),
              MoveResult::Failed)
        << c.taken;
    // The two files hold different words, so a replacement in either direction would show in one
    // of these checks. The listing then shows that no second spelling or partial file was left in
    // the backup.
    EXPECT_EQ(contentOf(fixture.mapPath() / c.moved), "new") << c.taken;
    EXPECT_EQ(contentOf(fixture.backupPath() / c.taken), "old") << c.taken;
    EXPECT_EQ(listFiles(fixture.backupPath()),
              std::vector<std::string>{c.taken});
  }
}

TEST_F(FileSystemContract, MoveOfAnythingButAnOrdinaryFileIsSourceAbsent) {
  TempDir outside;
  testing::build(outside.path(), {withContent("secret.cld", "keep")});
  const std::vector<Entry> fileLink = {
      symlink("camera.cld", utf8(outside.path() / "secret.cld"))};
  CaseSkips skips;
  // Whether the link can be made decides two things further down: the entry that is built and the
  // name that is moved. They must be added together, or the name would be tested as a missing
  // file.
  const bool withFileLink = !skips.skip("a link to a file", fileLink);
  std::vector<Entry> entries = {dir("NAVICMR.CLD"),
                                symlink("PT_DATA", outside.str())};
  // One name for each way of not being an ordinary file: a directory, a name that is not there,
  // and a real file reachable only through a linked directory.
  std::vector<std::string> names = {"NAVICMR.CLD", "missing.cld",
                                    "PT_DATA/secret.cld"};
  if (withFileLink) {
    entries.push_back(fileLink[0]);
    names.push_back("camera.cld");
  }
  testing::InstallFixture fixture(entries);
  // With PT_DATA present in the backup, a missing destination cannot be what stops
  // PT_DATA/secret.cld. That would give Failed, and this test is about SourceAbsent.
  testing::build(fixture.backupPath(), {dir("PT_DATA")});
  const std::string backup = utf8(fixture.backupPath());
  for (const std::string& name : names) {
    EXPECT_EQ(fs_->moveNoReplace(fixture.mapDir(), backup, rel(name)),
              MoveResult::SourceAbsent)
        << name;
  }
  EXPECT_EQ(contentOf(outside.path() / "secret.cld"), "keep");
  EXPECT_TRUE(listFiles(fixture.backupPath()).empty());
  if (!skips.empty()) GTEST_SKIP() << skips.why();
}

TEST_F(FileSystemContract, MoveFailsWhenTheDestinationDirectoryIsMissing) {
  testing::InstallFixture fixture({withContent("PT_DATA/pt010000.cld", "x")});
  // The source is there, so the answer is Failed and not SourceAbsent. Callers have to create the
  // directory before they move into it.
  EXPECT_EQ(fs_->moveNoReplace(fixture.mapDir(), utf8(fixture.backupPath()),
                               rel("PT_DATA/pt010000.cld")),
            MoveResult::Failed);
  EXPECT_EQ(contentOf(fixture.mapPath() / "PT_DATA/pt010000.cld"), "x");
}

TEST_F(FileSystemContract, NeverMovesOrCopiesIntoABackupDirectoryThatIsALink) {
  TempDir elsewhere;
  // The link's target has both subdirectories ready, so a move or copy that followed the link
  // would succeed. The failures below can therefore come only from the link.
  testing::build(elsewhere.path(), {dir("POI_DATA"), dir("NaviParamsFile")});
  testing::InstallFixture fixture(
      {withContent("POI_DATA/POI01.cld", "map"),
       withContent("NaviParamsFile/AddrParams.cld", "book")});
  // The link takes the backup directory's own name beside the map, so that backupPath() leads to
  // it.
  testing::build(
      u8path(fixture.parent()),
      {symlink(std::string(catalogue::kBackupDirName), elsewhere.str())});
  const std::string backup = utf8(fixture.backupPath());
  EXPECT_EQ(
      fs_->moveNoReplace(fixture.mapDir(), backup, rel("POI_DATA/POI01.cld")),
      MoveResult::Failed);
  EXPECT_EQ(fs_->copyReplacing(fixture.mapDir(), backup,
                               rel("NaviParamsFile/AddrParams.cld")),
            CopyResult::Failed);
  // NotALink applies to the base, here the backup itself, and not to the new name PT_DATA.
  EXPECT_FALSE(
      fs_->createDirectory(backup, "PT_DATA", platform::LinkPolicy::NotALink));
  EXPECT_EQ(contentOf(fixture.mapPath() / "POI_DATA/POI01.cld"), "map");
  EXPECT_TRUE(listFiles(elsewhere.path()).empty());
  // Needed besides the listing, because listFiles reports files and would not show a directory
  // that had been made.
  EXPECT_FALSE(fs::exists(elsewhere.path() / "PT_DATA"));
}

TEST_F(FileSystemContract, CreatesOneDirectoryLevel) {
  TempDir root;
  testing::build(root.path(), {dir("poi_data"), file("file")});
  const std::string base = root.str();
  EXPECT_TRUE(fs_->createDirectory(base, "Tarix地图减肥备份", kMayBeLink));
  EXPECT_TRUE(fs::is_directory(root.path() / u8path("Tarix地图减肥备份")));
  // A name that exists already is a failure, not a silent success. The same holds for another
  // spelling of a directory (POI_DATA) and for a file of that name (FILE).
  EXPECT_FALSE(fs_->createDirectory(base, "Tarix地图减肥备份", kMayBeLink));
  EXPECT_FALSE(fs_->createDirectory(base, "POI_DATA", kMayBeLink));
  EXPECT_FALSE(fs_->createDirectory(base, "FILE", kMayBeLink));
  // The missing parent is not created on the way.
  EXPECT_FALSE(fs_->createDirectory(platform::joinPath(base, "missing"),
                                    "PT_DATA", kMayBeLink));
  // Not made in another spelling beside poi_data, where there can be two.
  if (testing::kTwoSpellingsPossible) {
    EXPECT_FALSE(fs::exists(root.path() / "POI_DATA"));
  }
}

// Links inside the tree are never followed, loops included.
TEST_F(FileSystemContract, TreeSizeCountsRegularFilesWithoutFollowingLinks) {
  TempDir outside;
  // One mebibyte is far more than the rest of the tree, so counting it even once through a link
  // would be plain in the sum.
  testing::build(outside.path(), {file("big.cld", 1u << 20)});
  const std::vector<Entry> fileLink = {
      symlink("big", utf8(outside.path() / "big.cld"))};
  CaseSkips skips;
  // "loop" points at its own directory and "POI_DATA/up" at its parent. A walk that followed them
  // would meet the same files again and again.
  std::vector<Entry> entries = {
      file("NaviOne.dll", 1000),    file("POI_DATA/POI01.cld", 2345),
      file("deep/a/b/c/d.cld", 7),  symlink("loop", "."),
      symlink("POI_DATA/up", ".."), symlink("outside", outside.str())};
  if (!skips.skip("a link to a file", fileLink)) {
    entries.push_back(fileLink[0]);
  }
  TempDir root;
  testing::build(root.path(), entries);
  // The sum is 3352 bytes, made up of the three regular files and nothing for directories or
  // links.
  EXPECT_EQ(fs_->treeSize(root.str()), 1000u + 2345 + 7);
  // A path that is missing or is a file gives no value at all, which keeps it apart from an empty
  // directory's size of zero.
  EXPECT_EQ(fs_->treeSize(platform::joinPath(root.str(), "missing")),
            std::nullopt);
  EXPECT_EQ(fs_->treeSize(platform::joinPath(root.str(), "NaviOne.dll")),
            std::nullopt);
  if (!skips.empty()) GTEST_SKIP() << skips.why();
}

TEST_F(FileSystemContract, FileSizeIsOfTheFileAMoveTakesAsTheWalkReadIt) {
  TempDir outside;
  testing::build(outside.path(), {file("big.cld", 4096)});
  const std::vector<Entry> fileLink = {
      symlink("camera.cld", utf8(outside.path() / "big.cld"))};
  CaseSkips skips;
  const bool withFileLink = !skips.skip("a link to a file", fileLink);
  // The tree holds files a move takes, one of them empty and one read-only, next to things it
  // refuses: a directory, a linked directory and, where it can be made, a link to a file.
  std::vector<Entry> entries = {
      file("poi_data/POI01.cld", 2345), file("NAVIIMG01.CLD"),
      dir("NAVICMR.CLD"), symlink("PT_DATA", outside.str()),
      Entry{.path = "tatotblx.pak", .size = 77, .readOnly = true}};
#ifdef _WIN32
  // A move takes a hidden or system file too.
  entries.push_back(
      Entry{.path = "NAVILID.CLD", .size = 5, .hidden = true, .system = true});
#endif
  if (withFileLink) entries.push_back(fileLink[0]);
  testing::InstallFixture fixture(entries);
  const std::string map = fixture.mapDir();
  // An empty file has the size 0, while anything a move would not take has no size. The two
  // answers must not be confused.
  const struct {
    const char* relative;
    std::optional<std::uint64_t> bytes;
  } cases[] = {
      {"POI_DATA/POI01.cld", 2345},
      {"Poi_Data/poi01.CLD", 2345},
      {"NAVIIMG01.CLD", 0},
      {"tatotblx.pak", 77},
#ifdef _WIN32
      {"NAVILID.CLD", 5},
#endif
      {"NAVICMR.CLD", std::nullopt},
      {"PT_DATA/big.cld", std::nullopt},
      {"missing.cld", std::nullopt},
      {"camera.cld", std::nullopt},
  };
  // Runs the same table twice, first with no cache open and then from the walk's listings, so both
  // ways of answering are held to the same results.
  const auto expectSizes = [&](const char* how) {
    for (const auto& c : cases) {
      EXPECT_EQ(fs_->fileSize(map, rel(c.relative)), c.bytes)
          << c.relative << ", " << how;
    }
  };
  expectSizes("looked at now");

  // Within a cache the walk's reading stands, and follows the program's own
  // moves.
  platform::ListingCacheScope cache(*fs_);
  // The walk fills the cache. Without it the sizes below would be read from the directory at the
  // time of the call.
  ASSERT_TRUE(fs_->treeSize(map));
  expectSizes("as the walk read it");
  // The change bypasses the services, so the cache cannot learn of it, and the size from the walk,
  // 2345, is still the answer.
  fs::resize_file(fixture.mapPath() / "poi_data/POI01.cld", 9999);
  EXPECT_EQ(fs_->fileSize(map, rel("POI_DATA/POI01.cld")), 2345u);
  // A name the walk did not meet in a directory it listed is not there, with
  // no call to the card, though another program has made it since.
  testing::build(fixture.mapPath(),
                 {file("poi_data/POI02.cld", 10), file("NAVIIMG02.CLD", 10)});
  EXPECT_EQ(fs_->fileSize(map, rel("POI_DATA/POI02.cld")), std::nullopt);
  EXPECT_EQ(fs_->fileSize(map, rel("NAVIIMG02.CLD")), std::nullopt);
  testing::build(fixture.backupPath(), {dir("POI_DATA")});
  // This change goes through the services, so the kept listing must lose the name at once.
  // Answering 2345 here would count a file that has left the map.
  ASSERT_EQ(fs_->moveNoReplace(map, utf8(fixture.backupPath()),
                               rel("POI_DATA/POI01.cld")),
            MoveResult::Moved);
  EXPECT_EQ(fs_->fileSize(map, rel("POI_DATA/POI01.cld")), std::nullopt);
  if (!skips.empty()) GTEST_SKIP() << skips.why();
}

// What a move into a backup directory would find there: its entries, or
// that it is not there (the run makes it), or that it is no directory a
// move enters (a file, a link).
TEST_F(FileSystemContract, LooksIntoABackupAsAMoveIntoItWould) {
  using State = platform::DirectoryLook::State;
  TempDir root;
  // The backup holds one entry of each kind: a file, a directory, a file whose name is that of a
  // data directory (PT_DATA), and a link to a directory.
  testing::build(root.path(),
                 {file("backup/naviimg01.cld"),
                  file("backup/poi_data/POI01.CLD"), file("backup/PT_DATA"),
                  symlink("backup/linked", "poi_data"), file("file")});
  const std::string backup = utf8(root.path() / "backup");
  const auto volume = fs_->directoryId(backup);
  ASSERT_TRUE(volume);

  // In byte order, where upper case comes before lower case, to match the sorted answer. The
  // listing names the link and the file too; they are refused only when looked into.
  const std::vector<std::string> top = {"PT_DATA", "linked", "naviimg01.cld",
                                        "poi_data"};
  const struct {
    std::string dir;
    const char* relative;
    State state;
    std::vector<std::string> names;
  } cases[] = {
      {backup, "", State::Listed, top},
      {backup, "POI_DATA", State::Listed, {"POI01.CLD"}},
      {backup, "PT_DATA", State::Refused, {}},
      {backup, "NaviParamsFile", State::Absent, {}},
      {backup, "linked", State::Refused, {}},
      {utf8(root.path() / "missing"), "", State::Absent, {}},
      {utf8(root.path() / "missing"), "POI_DATA", State::Absent, {}},
      {utf8(root.path() / "file"), "", State::Refused, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir + " / " + c.relative);
    // Absent and Refused differ for the caller: an absent directory can still be made, a refused
    // one stands in the way.
    platform::DirectoryLook look = fs_->lookInto(c.dir, rel(c.relative));
    EXPECT_EQ(look.state, c.state);
    // The order in which a system lists a directory is not fixed, so the names are sorted before
    // they are compared.
    std::sort(look.names.begin(), look.names.end());
    EXPECT_EQ(look.names, c.names);
    if (look.state == State::Listed) {
      EXPECT_EQ(look.volume, volume->volume);
    }
  }

  // An empty relative name means the base itself. A directory that is not there has no volume.
  EXPECT_EQ(fs_->volumeOf(root.str(), ""), volume->volume);
  EXPECT_EQ(fs_->volumeOf(backup, "POI_DATA"), volume->volume);
  EXPECT_EQ(fs_->volumeOf(backup, "missing"), std::nullopt);
}

// While a cache is open, the volume of a directory the size walk listed is
// known without asking the card again: another program has since moved it
// away, and the walk's reading stands, as for a file's size.
TEST_F(FileSystemContract, VolumeOfAWalkedDirectoryIsTheWalksReading) {
  testing::InstallFixture fixture({file("POI_DATA/POI01.cld", 10)});
  const std::string map = fixture.mapDir();
  const auto volume = fs_->directoryId(map);
  ASSERT_TRUE(volume);
  platform::ListingCacheScope cache(*fs_);
  ASSERT_TRUE(fs_->treeSize(map));
  // The rename goes round the services and leaves no POI_DATA in the map, so asking the system now
  // would find nothing.
  fs::rename(fixture.mapPath() / "POI_DATA",
             fixture.mapPath().parent_path() / "moved");
  EXPECT_EQ(fs_->volumeOf(map, rel("POI_DATA")), volume->volume);
}

TEST_F(FileSystemContract, CopyReplacesAnEarlierCopyUnderItsOwnSpelling) {
  testing::InstallFixture fixture(
      {withContent("NaviParamsFile/AddrParams.cld", "new")});
  // The earlier copy differs in the letter case of both levels. The copy must land on that file
  // and not beside it under the requested spelling.
  testing::build(fixture.backupPath(),
                 {withContent("naviparamsfile/addrparams.CLD", "old")});
  const std::string relative = rel("NaviParamsFile/AddrParams.cld");
  const std::string backup = utf8(fixture.backupPath());
  EXPECT_EQ(fs_->copyReplacing(fixture.mapDir(), backup, relative),
            CopyResult::Copied);
  EXPECT_EQ(listFiles(fixture.backupPath()),
            std::vector<std::string>{"naviparamsfile/addrparams.CLD"});
  EXPECT_EQ(contentOf(fixture.backupPath() / "naviparamsfile/addrparams.CLD"),
            "new");
  // Unlike a move, a copy leaves the source where it was.
  EXPECT_EQ(contentOf(fixture.mapPath() / "NaviParamsFile/AddrParams.cld"),
            "new");

  EXPECT_EQ(fs_->copyReplacing(fixture.mapDir(), backup,
                               rel("NaviParamsFile/missing.cld")),
            CopyResult::SourceAbsent);
}

TEST_F(FileSystemContract, CopyMakesAFreshCopy) {
  testing::InstallFixture fixture(
      {withContent("NaviParamsFile/AddrParams.cld", "addresses")});
  // With no earlier file to match, the copy takes the spelling it was asked for.
  testing::build(fixture.backupPath(), {dir("NaviParamsFile")});
  EXPECT_EQ(fs_->copyReplacing(fixture.mapDir(), utf8(fixture.backupPath()),
                               rel("NaviParamsFile/AddrParams.cld")),
            CopyResult::Copied);
  EXPECT_EQ(listFiles(fixture.backupPath()),
            std::vector<std::string>{"NaviParamsFile/AddrParams.cld"});
  EXPECT_EQ(contentOf(fixture.backupPath() / "NaviParamsFile/AddrParams.cld"),
            "addresses");
}

TEST_F(FileSystemContract, ListingCacheFollowsTheProgramsOwnChanges) {
  testing::InstallFixture fixture({withContent("POI_DATA/POI01.cld", "a"),
                                   file("PT_DATA/pt010000.cld"),
                                   file("NaviParamsFile/AddrParams.cld")});
  // A second source whose file name clashes with POI01.cld in letter case only, for the refused
  // move below.
  TempDir other;
  testing::build(other.path(), {withContent("POI_DATA/poi01.CLD", "b")});
  testing::build(fixture.backupPath(), {dir("POI_DATA")});
  const std::string map = fixture.mapDir();
  const std::string backup = utf8(fixture.backupPath());
  platform::ListingCacheScope cache(*fs_);

  // These answers are asked for before anything changes, so the cache already holds listings of
  // the backup. The move then has to bring them up to date, or the next probes would repeat the
  // old answers.
  EXPECT_FALSE(fs_->isOrdinaryFile(backup, rel("POI_DATA/POI01.cld")));
  EXPECT_FALSE(fs_->hasEntryWithPrefix(backup, "PT_"));
  EXPECT_EQ(fs_->moveNoReplace(map, backup, rel("POI_DATA/POI01.cld")),
            MoveResult::Moved);
  EXPECT_TRUE(fs_->isOrdinaryFile(backup, rel("poi_data/poi01.cld")));
  EXPECT_FALSE(fs_->isOrdinaryFile(map, rel("POI_DATA/POI01.cld")));
  // Taken in another case: only the kept listing knows, the kernel of a
  // case-sensitive file system would take the name.
  EXPECT_EQ(fs_->moveNoReplace(other.str(), backup, rel("POI_DATA/poi01.CLD")),
            MoveResult::Failed);
  EXPECT_EQ(contentOf(other.path() / "POI_DATA/poi01.CLD"), "b");

  EXPECT_TRUE(fs_->createDirectory(backup, "PT_DATA", kMayBeLink));
  // The new directory must appear in its parent's kept listing, where it is found in another
  // letter case.
  EXPECT_TRUE(fs_->hasEntryWithPrefix(backup, "pt_"));
  EXPECT_EQ(fs_->moveNoReplace(map, backup, rel("PT_DATA/pt010000.cld")),
            MoveResult::Moved);
  EXPECT_TRUE(fs_->createDirectory(backup, "NaviParamsFile", kMayBeLink));
  // Asked while the directory is still empty, so that the copy has to turn a kept "no" into a
  // "yes".
  EXPECT_FALSE(
      fs_->isOrdinaryFile(backup, rel("NaviParamsFile/AddrParams.cld")));
  EXPECT_EQ(
      fs_->copyReplacing(map, backup, rel("NaviParamsFile/AddrParams.cld")),
      CopyResult::Copied);
  EXPECT_TRUE(
      fs_->isOrdinaryFile(backup, rel("NaviParamsFile/AddrParams.cld")));
  // Reads the disk directly and confirms that the cached answers describe what really happened
  // there.
  EXPECT_EQ(
      listFiles(fixture.backupPath()),
      (std::vector<std::string>{"NaviParamsFile/AddrParams.cld",
                                "POI_DATA/POI01.cld", "PT_DATA/pt010000.cld"}));
}

// exFAT stores no inode numbers: the system numbers a directory when it
// loads it, and once it forgets it, the same untouched directory comes back
// under another number. A held directory keeps its own, and while it is held
// the card cannot be unmounted; let go, it can.
TEST_F(FileSystemContract, HeldDirectoryKeepsItsIdentityOnACardThatRenumbers) {
  testing::RenumberingCard card;
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  const std::string map = platform::joinPath(card.dir(), "NaviOne");
  testing::build(u8path(map), {file("NaviOne.dll"), dir("POI_DATA")});
  auto held = fs_->holdDirectory(map);
  // The card's root is held as well as the map, so its number can also be compared after the
  // inodes are forgotten.
  auto parent = fs_->holdDirectory(card.dir());
  ASSERT_TRUE(held && parent);
  const platform::DirectoryId before = held->id();
  EXPECT_EQ(fs_->directoryId(map), before);
  // Unheld, a directory forgotten with the rest comes back renumbered.
  const std::string other = platform::joinPath(card.dir(), "POI_DATA");
  testing::build(u8path(other), {});
  // A directory that is not held serves as the control: its number may change when the held ones
  // must not.
  const auto otherBefore = fs_->directoryId(other);
  if (!card.forgetInodes()) GTEST_SKIP() << "cannot make the system forget";

  EXPECT_EQ(fs_->directoryId(map), before);
  EXPECT_EQ(fs_->directoryId(card.dir()), parent->id());
  // A note and not a failure, because the system is free to give the same number again. The test
  // then still passes, but shows less.
  if (fs_->directoryId(other) == otherBefore) {
    std::cerr << "note: the unheld directory kept its number this time\n";
  }
  EXPECT_FALSE(card.unmount()) << "unmounted while held";
  // Both holds have to go before the unmount, as either one keeps the card busy.
  held.reset();
  parent.reset();
  EXPECT_TRUE(card.unmount()) << "still held after it was let go";
}

}  // namespace
}  // namespace quorvel

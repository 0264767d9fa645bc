// A run meeting a card that does not cooperate: whatever happens, no file is
// lost or replaced, the summary is shown, and it names what stayed behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/install_layout.h"
#include "catalogue/provinces.h"
#include "platform/native_file_system.h"
#include "platform/posix/file_system.h"
#include "support/install_fixture.h"
#include "support/observed_file_system.h"
#include "support/posix/mounts.h"
#include "support/program_fixtures.h"
#include "ui/window_design.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::contentOf;
using testing::Entry;
using testing::filesWithContent;
using testing::InstallFixture;
using testing::listFiles;
using testing::ReadyProgram;
using testing::withContent;

const std::string kSummaryStart = "减肥修改完成后约有";
const std::string kNotMovedHeading = "\n\n以下文件未能移到备份目录，仍在原处：";

std::string summaryFor(const InstallFixture& install, const std::string& size) {
  return kSummaryStart + size + "，减肥处理的文件已经移动到" +
         install.backupPath().string() + "目录下！";
}

mode_t modeOf(const fs::path& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Names taken in the backup, in any letter case, keep the card's files where
// they are, and the backup's files as they were.
TEST(RunFault, DestinationTakenInAnyCaseKeepsBothFiles) {
  InstallFixture install({withContent("POI_DATA/POI01.cld", "new poi"),
                          withContent("POI_DATA/RDCRS01.cld", "new rdcrs"),
                          withContent("NAVIIMG03.CLD", "new image"),
                          withContent("tatotblx.pak", "moves")});
  testing::build(install.backupPath(),
                 {withContent("POI_DATA/POI01.cld", "old poi"),
                  withContent("POI_DATA/rdcrs01.CLD", "old rdcrs"),
                  withContent("naviimg03.cld", "old image")});
  const auto mapBefore = filesWithContent(install.mapPath());
  const auto backupBefore = filesWithContent(install.backupPath());

  ReadyProgram program(install.mapDir());
  program.form().Check1[0].setValue(1);
  program.form().Check2[1].setValue(1);
  program.form().Check3.setValue(1);
  program.run();

  auto mapAfter = mapBefore;
  std::erase_if(mapAfter,
                [](const auto& f) { return f.first == "tatotblx.pak"; });
  EXPECT_EQ(filesWithContent(install.mapPath()), mapAfter);
  auto backupAfter = backupBefore;
  backupAfter.emplace_back("tatotblx.pak", "moves");
  std::sort(backupAfter.begin(), backupAfter.end());
  EXPECT_EQ(filesWithContent(install.backupPath()), backupAfter);
  EXPECT_EQ(program.summary(),
            summaryFor(install, "0.00M") + kNotMovedHeading +
                "\nPOI_DATA/POI01.cld\nPOI_DATA/RDCRS01.cld\nNAVIIMG03.CLD");
}

// A backup directory that does not let in a single file, here because every
// province is there from an earlier run: twenty names, then the count.
TEST(RunFault, SummaryNamesTwentyFilesThenCountsThemAll) {
  std::vector<Entry> card;
  std::vector<std::string> tried;
  for (const catalogue::Province& p : catalogue::provinces()) {
    for (const std::string& name : {catalogue::provinceMapFile(p.code),
                                    catalogue::provinceRoadFile(p.code)}) {
      card.push_back(withContent("POI_DATA/" + name, "card"));
      tried.push_back("POI_DATA/" + name);
    }
  }
  InstallFixture install(card);
  testing::build(install.backupPath(), card);
  ReadyProgram program(install.mapDir());
  program.form().Check18.setValue(1);
  program.run();

  std::string expected = summaryFor(install, "0.00M") + kNotMovedHeading;
  for (std::size_t i = 0; i < 20; ++i) expected += "\n" + tried[i];
  expected += "\n……共64个";
  EXPECT_EQ(program.summary(), expected);
  EXPECT_EQ(listFiles(install.mapPath()).size(), 64u);
}

// Links named like data files, pointing out of the card: neither the link nor
// its target is moved or changed, and a link is no file of the card.
TEST(RunFault, LinksOutOfTheCardAreLeftAlone) {
  InstallFixture install({});
  const fs::path outside = fs::path(install.parent()) / "elsewhere";
  testing::build(outside, {withContent("secret", "not the card's"),
                           testing::dir("folder")});
  fs::permissions(outside / "secret", fs::perms(0444));
  testing::build(
      install.mapPath(),
      {testing::symlink("tatotblx.pak", (outside / "secret").string()),
       testing::symlink("POI_DATA/POI01.cld", "../../elsewhere/secret"),
       testing::symlink("NAVIIMG01.CLD", (outside / "folder").string()),
       testing::symlink("PT_DATA", (outside / "folder").string()),
       testing::symlink("NaviParamsFile/AddrParams.cld",
                        (outside / "secret").string())});
  ReadyProgram program(install.mapDir());
  ui::Form1& f = program.form();
  f.Check3.setValue(1);
  f.Check1[0].setValue(1);
  f.Check2[0].setValue(1);
  f.Check4[0].setValue(1);
  f.Check7.setValue(1);
  program.run();

  EXPECT_EQ(contentOf(outside / "secret"), "not the card's");
  EXPECT_EQ(modeOf(outside / "secret"), 0444u);
  EXPECT_TRUE(fs::is_directory(outside / "folder"));
  for (const char* link :
       {"tatotblx.pak", "POI_DATA/POI01.cld", "NAVIIMG01.CLD", "PT_DATA",
        "NaviParamsFile/AddrParams.cld"}) {
    EXPECT_TRUE(fs::is_symlink(install.mapPath() / link)) << link;
  }
  EXPECT_TRUE(listFiles(install.backupPath()).empty());
  EXPECT_EQ(program.summary(), summaryFor(install, "0.00M"));
}

// A backup directory planted on the card as a link: nothing is moved,
// copied or created through it, and the summary names what stayed.
TEST(RunFault, BackupDirectoryThatIsALinkIsNeverEntered) {
  InstallFixture install(
      {withContent("POI_DATA/POI01.cld", "map"),
       withContent("NaviParamsFile/AddrParams.cld", "book")});
  const fs::path outside = fs::path(install.parent()) / "elsewhere";
  testing::build(outside, {});
  fs::create_directory_symlink(outside, install.backupPath());
  ReadyProgram program(install.mapDir());
  program.form().Check1[0].setValue(1);
  program.form().Check7.setValue(1);
  program.run();

  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_EQ(contentOf(install.mapPath() / "POI_DATA/POI01.cld"), "map");
  EXPECT_EQ(program.summary(),
            summaryFor(install, "0.00M") + kNotMovedHeading +
                "\nPOI_DATA/POI01.cld\n\n以下文件未能复制到备份目录：\n"
                "NaviParamsFile/AddrParams.cld");
}

// The install directory swapped for another between two moves: the run goes
// on with the directory it opened, and the one now at its path is left
// alone.
TEST(RunFault, InstallDirectorySwappedMidRunIsNotFollowed) {
  InstallFixture install(
      {withContent("POI_DATA/POI01.cld", "poi"),
       withContent("POI_DATA/RDCRS01.cld", "rdcrs"),
       withContent("PT_DATA/pt010000.cld", "transit"),
       withContent("NAVIRDEX.CLD", "small roads"),
       withContent("NaviParamsFile/AddrParams.cld", "book")});
  const fs::path aside = fs::path(install.parent()) / "moved-away";
  const std::vector<Entry> decoy = {withContent("PT_DATA/pt010000.cld", "d"),
                                    withContent("NAVIRDEX.CLD", "d")};

  auto native = platform::makeNativeFileSystem();
  testing::ObservedFileSystem observed(*native);
  observed.before = [&](std::string_view call, std::string_view name) {
    if (call == "move" && name.starts_with("PT_DATA") && !fs::exists(aside)) {
      fs::rename(install.mapPath(), aside);
      testing::build(install.mapPath(), decoy);
    }
  };
  ReadyProgram program(install.mapDir(), &observed);
  ui::Form1& f = program.form();
  f.Check16.setValue(1);
  f.Check1[0].setValue(1);
  f.Check9.setValue(1);
  f.Check7.setValue(1);
  program.run();

  ASSERT_EQ(program.desktop.messages.size(), 1u);
  EXPECT_EQ(program.summary(),
            "减肥修改完成后约有0.00M，减肥处理的文件已经移动到" +
                install.backupPath().string() + "目录下！");
  EXPECT_EQ(filesWithContent(install.mapPath()),
            (std::vector<std::pair<std::string, std::string>>{
                {"NAVIRDEX.CLD", "d"}, {"PT_DATA/pt010000.cld", "d"}}));
  EXPECT_EQ(filesWithContent(aside),
            (std::vector<std::pair<std::string, std::string>>{
                {"NaviParamsFile/AddrParams.cld", "book"}}));
  EXPECT_EQ(filesWithContent(install.backupPath()),
            (std::vector<std::pair<std::string, std::string>>{
                {"NAVIRDEX.CLD", "small roads"},
                {"NaviParamsFile/AddrParams.cld", "book"},
                {"POI_DATA/POI01.cld", "poi"},
                {"POI_DATA/RDCRS01.cld", "rdcrs"},
                {"PT_DATA/pt010000.cld", "transit"}}));
}

// A card with no room left when the address book is copied: the earlier copy
// is kept whole, the moves (renames, which need no room) still happen, and
// the summary names the address book.
TEST(RunFault, FullCardKeepsTheEarlierAddressBookCopy) {
  testing::Tmpfs card("64k");
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  const fs::path mapDir = fs::path(card.dir()) / "NaviOne";
  const fs::path backup = fs::path(card.dir()) / "Tarix地图减肥备份";
  testing::build(mapDir, {withContent("NaviParamsFile/AddrParams.cld",
                                      std::string(40 * 1024, 'n')),
                          withContent("POI_DATA/POI01.cld", "poi")});
  testing::build(backup, {withContent("NaviParamsFile/AddrParams.cld",
                                      std::string(8 * 1024, 'o'))});
  // Fill what is left, so the copy cannot get its room.
  {
    std::FILE* filler =
        std::fopen((fs::path(card.dir()) / "filler").c_str(), "w");
    ASSERT_NE(filler, nullptr);
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
  }

  ReadyProgram program(mapDir.string());
  program.form().Check1[0].setValue(1);
  program.form().Check7.setValue(1);
  program.run();

  EXPECT_EQ(contentOf(backup / "NaviParamsFile/AddrParams.cld"),
            std::string(8 * 1024, 'o'));
  EXPECT_EQ(contentOf(mapDir / "NaviParamsFile/AddrParams.cld"),
            std::string(40 * 1024, 'n'));
  EXPECT_EQ(listFiles(backup),
            (std::vector<std::string>{"NaviParamsFile/AddrParams.cld",
                                      "POI_DATA/POI01.cld"}));
  const std::string text = program.summary();
  const std::string tail =
      "\n\n以下文件未能复制到备份目录：\nNaviParamsFile/AddrParams.cld";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// What the rename does before it fails with EPERM: nothing, take the file
// out of its directory first (as fusefat does when the backup's directory
// has no room), or do all of its work.
enum class RenameFails { Cleanly, AfterTheUnlink, AfterTheMove };
RenameFails renameFails = RenameFails::Cleanly;

int failingRenameat2(int fromFd, const char* from, int toFd, const char* to,
                     unsigned flags) {
  switch (renameFails) {
    case RenameFails::Cleanly:
      break;
    case RenameFails::AfterTheUnlink:
      ::unlinkat(fromFd, from, 0);
      break;
    case RenameFails::AfterTheMove:
      ::renameat2(fromFd, from, toFd, to, flags);
      break;
  }
  return errno = EPERM, -1;
}

// After a failed move the run looks once more: a file in neither place is
// named as such, never as one that stays where it was; a file the failed
// call moved all the same is not named at all.
TEST(RunFault, AFailedMoveSaysWhereTheFileIsNow) {
  const std::string lost =
      "\n\n以下文件移动失败后在原处和备份目录中都找不到，请检查存储卡（如用磁盘"
      "检查修复文件系统）：\nPOI_DATA/POI01.cld";
  const struct {
    RenameFails fails;
    std::string lists;
    std::vector<std::string> map;
    std::vector<std::string> backup;
  } cases[] = {
      {RenameFails::Cleanly,
       kNotMovedHeading + "\nPOI_DATA/POI01.cld",
       {"POI_DATA/POI01.cld"},
       {}},
      {RenameFails::AfterTheUnlink, lost, {}, {}},
      {RenameFails::AfterTheMove, "", {}, {"POI_DATA/POI01.cld"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.fails));
    InstallFixture install({withContent("POI_DATA/POI01.cld", "map")});
    platform::MoveCalls calls = platform::systemMoveCalls();
    calls.renameat2 = failingRenameat2;
    auto fs = platform::makePosixFileSystem(calls);
    renameFails = c.fails;
    ReadyProgram program(install.mapDir(), fs.get());
    program.form().Check1[0].setValue(1);
    program.run();

    EXPECT_EQ(program.summary(), summaryFor(install, "0.00M") + c.lists);
    EXPECT_EQ(listFiles(install.mapPath()), c.map);
    EXPECT_EQ(listFiles(install.backupPath()), c.backup);
  }
}

// Binds one directory over another for the life of the object.
class BindMount {
 public:
  BindMount(const fs::path& source, const fs::path& target) : target_(target) {
    if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      why_ = std::string("cannot bind-mount: ") + std::strerror(errno);
    }
  }
  ~BindMount() {
    if (why_.empty() && umount2(target_.c_str(), 0) != 0) {
      umount2(target_.c_str(), MNT_DETACH);
    }
  }
  const std::string& whyNot() const { return why_; }

 private:
  fs::path target_;
  std::string why_;
};

// A data directory on another file system than the backup (a tmpfs over
// POI_DATA): its files cannot be renamed into the backup and are never
// copied there instead; the other files still move.
TEST(RunFault, CrossDeviceMoveFailsAndNeverCopies) {
  testing::Tmpfs other("1m");
  if (!other.mounted()) GTEST_SKIP() << other.whyNot();
  testing::build(other.dir(), {withContent("POI01.cld", "poi")});
  InstallFixture install(
      {withContent("NAVIIMG01.CLD", "image"), testing::dir("POI_DATA")});
  BindMount poiData(other.dir(), install.mapPath() / "POI_DATA");
  if (!poiData.whyNot().empty()) GTEST_SKIP() << poiData.whyNot();

  ReadyProgram program(install.mapDir());
  program.form().Check1[0].setValue(1);
  program.form().Check2[0].setValue(1);
  program.run();

  EXPECT_EQ(contentOf(install.mapPath() / "POI_DATA/POI01.cld"), "poi");
  EXPECT_EQ(listFiles(install.backupPath()),
            std::vector<std::string>{"NAVIIMG01.CLD"});
  EXPECT_EQ(program.summary(), summaryFor(install, "0.00M") + kNotMovedHeading +
                                   "\nPOI_DATA/POI01.cld");
}

// What lies on another file system than the backup (a card mounted over a
// data directory inside the install directory, or over the backup itself)
// cannot be renamed there: no figure counts it, a ticked row says how many
// of its files stay, and the run button's figure is what the run moves.
TEST(RunFault, PreviewLeavesOutWhatLiesOnAnotherFileSystem) {
  constexpr std::uint64_t kMiB = 1048576;
  const std::string stay = "与备份目录不在同一分区，将留在原处";
  const struct {
    const char* mountedOver;
    std::string map;      // Check1(0): POI01 and RDCRS01 on the tmpfs
    std::string transit;  // Check4(0), ticked along by the sync rule
    std::string image;    // Check2(0)
    std::string run;
  } cases[] = {
      {"POI_DATA", "勾选可释放约0.00M\n其中2个文件" + stay, "勾选可释放约0.50M",
       "勾选可释放约1.00M", "按当前勾选约可释放1.50M"},
      {"the backup", "勾选可释放约0.00M\n其中2个文件" + stay,
       "勾选可释放约0.00M\n其中1个文件" + stay,
       "勾选可释放约0.00M\n其中1个文件" + stay, "按当前勾选约可释放0.00M"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mountedOver);
    testing::Tmpfs other("8m");
    if (!other.mounted()) GTEST_SKIP() << other.whyNot();
    const bool overPoiData = std::string(c.mountedOver) == "POI_DATA";
    InstallFixture install({testing::dated("NaviOne.dll", "2011-10-20 10:00"),
                            testing::file("NAVIIMG01.CLD", kMiB),
                            testing::file("PT_DATA/pt010000.cld", kMiB / 2),
                            testing::dir("POI_DATA")});
    testing::build(
        overPoiData ? fs::path(other.dir()) : install.mapPath() / "POI_DATA",
        {testing::file("POI01.cld", 2 * kMiB),
         testing::file("RDCRS01.cld", kMiB)});
    const fs::path over =
        overPoiData ? install.mapPath() / "POI_DATA" : install.backupPath();
    fs::create_directories(over);
    BindMount mounted(other.dir(), over);
    if (!mounted.whyNot().empty()) GTEST_SKIP() << mounted.whyNot();

    testing::Surveyed program;
    program.start();
    program.survey(install.mapDir());
    ui::Form1& form = program.form();
    ASSERT_TRUE(form.Command2.enabled());
    form.Check1[0].click();
    form.Check2[0].click();
    EXPECT_EQ(form.Check1[0].tooltip(), c.map);
    EXPECT_EQ(form.Check4[0].tooltip(), c.transit);
    EXPECT_EQ(form.Check2[0].tooltip(), c.image);
    const std::string& designed = ui::form1Design().find("Command2")->tooltip;
    EXPECT_EQ(form.Command2.tooltip(), designed + "\n" + c.run);

    form.Command2.click();
    ASSERT_EQ(program.desktop.messages.size(), 1u);
    EXPECT_TRUE(fs::exists(install.mapPath() / "POI_DATA/POI01.cld"));
    EXPECT_TRUE(fs::exists(install.mapPath() / "POI_DATA/RDCRS01.cld"));
    EXPECT_EQ(fs::exists(install.mapPath() / "NAVIIMG01.CLD"), !overPoiData);
    EXPECT_EQ(fs::exists(install.mapPath() / "PT_DATA/pt010000.cld"),
              !overPoiData);
  }
}

}  // namespace
}  // namespace quorvel

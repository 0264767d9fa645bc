// The run on the file systems of real cards, mounted for the test: exFAT and
// FAT32 images through FUSE, and a write-protected card.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "support/install_fixture.h"
#include "support/posix/mounts.h"
#include "support/program_fixtures.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::Entry;
using testing::filesWithContent;
using testing::listFiles;
using testing::ReadyProgram;
using testing::withContent;

// The card's files in the case its software wrote them, with the bytes of
// one generation of data.
std::vector<Entry> cardFiles(const std::string& generation) {
  std::vector<Entry> entries;
  for (const char* name :
       {"NaviOne.dll", "POI_DATA/POI01.cld", "POI_DATA/RDCRS01.cld",
        "POI_DATA/poi33.cld", "POI_DATA/rdcrs33.CLD", "PT_DATA/PT130100.CLD",
        "PT_DATA/pt131100.cld", "naviimg04.cld", "NAVIIMG04S.CLD",
        "tatotblx.pak", "camera.cld", "NAVICMR.CLD",
        "NaviParamsFile/AddrParams.cld"}) {
    entries.push_back(withContent(name, generation + " " + name));
  }
  return entries;
}

void tick(ui::Form1& f) {
  f.Check1[0].setValue(1);
  f.Check1[11].setValue(1);
  f.Check2[2].setValue(1);
  f.Check4[4].setValue(1);
  f.Check3.setValue(1);
  f.Check6.setValue(1);
  f.Check7.setValue(1);
}

// The ticked files as the run names them, in its order; the address book,
// copied, comes last.
const std::vector<std::string> kTicked = {
    "POI_DATA/POI01.cld",   "POI_DATA/RDCRS01.cld",
    "POI_DATA/POI33.cld",   "POI_DATA/RDCRS33.cld",
    "NAVIIMG04.CLD",        "tatotblx.pak",
    "camera.cld",           "PT_DATA/pt130100.cld",
    "PT_DATA/pt131100.cld", "NaviParamsFile/AddrParams.cld"};

// The summary's lists: the files named stayed, and the address book, the
// last of them, could not be copied.
std::string notMovedList(const std::vector<std::string>& names) {
  std::string text = "\n\n以下文件未能移到备份目录，仍在原处：";
  for (std::size_t i = 0; i + 1 < names.size(); ++i) text += "\n" + names[i];
  if (names.back() != kTicked.back()) return text + "\n" + names.back();
  return text + "\n\n以下文件未能复制到备份目录：\n" + names.back();
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// exFAT keeps the spelling given and folds case. A second run onto the
// backup of the first, after the files came back to the card in other
// letter cases, finds every name taken and replaces nothing.
TEST(RunOnCard, ExfatSecondRunReplacesNothing) {
  testing::ExfatCard card;
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  const fs::path mapDir = fs::path(card.dir()) / "NaviOne";
  const fs::path backup = fs::path(card.dir()) / "Tarix地图减肥备份";
  testing::build(mapDir, cardFiles("first"));

  {
    ReadyProgram program(mapDir.string());
    tick(program.form());
    program.run();
    EXPECT_EQ(
        listFiles(backup),
        (std::vector<std::string>{
            "NAVIIMG04.CLD", "NaviParamsFile/AddrParams.cld",
            "POI_DATA/POI01.cld", "POI_DATA/POI33.cld", "POI_DATA/RDCRS01.cld",
            "POI_DATA/RDCRS33.cld", "PT_DATA/pt130100.cld",
            "PT_DATA/pt131100.cld", "camera.cld", "tatotblx.pak"}));
    EXPECT_EQ(listFiles(mapDir),
              (std::vector<std::string>{"NAVICMR.CLD", "NAVIIMG04S.CLD",
                                        "NaviOne.dll",
                                        "NaviParamsFile/AddrParams.cld"}));
    EXPECT_EQ(testing::contentOf(backup / "POI_DATA/POI33.cld"),
              "first POI_DATA/poi33.cld");
    EXPECT_EQ(program.summary().find("未能移到备份目录"), std::string::npos);
  }

  // The user puts the data back, this time spelled otherwise.
  std::vector<Entry> back;
  for (const char* name :
       {"poi_data/poi01.CLD", "POI_DATA/Rdcrs01.Cld", "POI_DATA/POI33.CLD",
        "POI_DATA/RDCRS33.cld", "NAVIIMG04.cld", "TATOTBLX.PAK", "Camera.CLD",
        "pt_data/pt130100.CLD", "PT_DATA/PT131100.cld"}) {
    back.push_back(withContent(name, std::string("second ") + name));
  }
  back.push_back(withContent("NaviParamsFile/AddrParams.cld", "second book"));
  fs::remove(mapDir / "NaviParamsFile/AddrParams.cld");
  testing::build(mapDir, back);
  auto backupBefore = filesWithContent(backup);
  const auto mapBefore = filesWithContent(mapDir);

  ReadyProgram program(mapDir.string());
  tick(program.form());
  program.run();

  EXPECT_EQ(filesWithContent(mapDir), mapBefore);
  for (auto& [name, bytes] : backupBefore) {
    if (name == "NaviParamsFile/AddrParams.cld") bytes = "second book";
  }
  EXPECT_EQ(filesWithContent(backup), backupBefore);
  std::vector<std::string> stayed(kTicked.begin(), kTicked.end() - 1);
  EXPECT_TRUE(endsWith(program.summary(), notMovedList(stayed)))
      << program.summary();
}

// Makes the kernel forget every inode nothing holds, as memory pressure does;
// false when this system does not let the test ask.
bool forgetInodes() {
  ::sync();
  std::ofstream drop("/proc/sys/vm/drop_caches");
  drop << "2\n";
  drop.flush();
  return drop.good();
}

ino_t inodeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// FAT and exFAT store no inode numbers: the driver gives one to each inode it
// loads, so an untouched directory the kernel forgot comes back under
// another. The survey holds what it surveyed, so the run finds the same
// directory; one really replaced in between is still refused.
TEST(RunOnCard, ForgottenInodesLeaveTheSurveyedDirectoryItself) {
  const struct {
    const char* what;
    bool exfat;  // else FAT32, where the backup directory cannot be made
    bool replaced;
  } cases[] = {
      {"exFAT, untouched", true, false},
      {"exFAT, replaced by a copy", true, true},
      {"FAT32, untouched", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<testing::ScopedMount> card;
    if (c.exfat) {
      card = std::make_unique<testing::ExfatCard>();
    } else {
      card = std::make_unique<testing::Fat32Card>();
    }
    if (!card->mounted()) GTEST_SKIP() << card->whyNot();
    const fs::path mapDir = fs::path(card->dir()) / "NaviOne";
    testing::build(mapDir, cardFiles("only"));
    const ino_t first = inodeOf(mapDir);
    if (!forgetInodes())
      GTEST_SKIP() << "cannot write /proc/sys/vm/drop_caches";
    if (inodeOf(mapDir) == first) {
      std::cerr << "note: this driver kept the inode number of " << c.what
                << "; the case still runs\n";
    }

    testing::Surveyed app;
    app.start();
    app.survey(mapDir.string());
    ASSERT_TRUE(app.form().Command2.enabled()) << app.form().Label3.caption();
    tick(app.form());
    if (c.replaced) {
      fs::rename(mapDir, fs::path(card->dir()) / "aside");
      testing::build(mapDir, cardFiles("other"));
    }
    ASSERT_TRUE(forgetInodes());
    const auto before = filesWithContent(card->dir());
    app.desktop.messages.clear();
    app.form().Command2.click();

    ASSERT_EQ(app.desktop.messages.size(), 1u);
    const std::string& told = app.desktop.messages.back().text;
    if (c.replaced) {
      EXPECT_EQ(told,
                "地图目录在选择之后已被更改或移走！请重新选择凯立德的安装目录，"
                "再执行减肥！");
      EXPECT_EQ(filesWithContent(card->dir()), before);
    } else if (c.exfat) {
      EXPECT_TRUE(told.starts_with("减肥修改完成后约有")) << told;
      EXPECT_EQ(told.find("以下文件"), std::string::npos) << told;
      EXPECT_EQ(listFiles(fs::path(card->dir()) / "Tarix地图减肥备份").size(),
                kTicked.size());
    } else {
      EXPECT_TRUE(endsWith(told, notMovedList(kTicked))) << told;
    }
  }
}

// fusefat cannot make a directory with a non-ASCII name, so the backup
// directory cannot be made: every ticked file stays on the card, and the
// summary names each of them.
TEST(RunOnCard, Fat32WithoutABackupDirectoryKeepsEveryFile) {
  testing::Fat32Card card;
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  const fs::path mapDir = fs::path(card.dir()) / "NaviOne";
  testing::build(mapDir, cardFiles("only"));
  const auto before = filesWithContent(card.dir());

  ReadyProgram program(mapDir.string());
  tick(program.form());
  program.run();

  ASSERT_FALSE(fs::exists(fs::path(card.dir()) / "Tarix地图减肥备份"))
      << "fusefat made the backup directory after all";
  EXPECT_EQ(filesWithContent(card.dir()), before);
  EXPECT_TRUE(endsWith(program.summary(), notMovedList(kTicked)))
      << program.summary();
}

// A write-protected card: nothing can be made or moved, nothing changes.
TEST(RunOnCard, WriteProtectedCardChangesNothing) {
  testing::TempDir source;
  testing::build(source.path() / "NaviOne", cardFiles("only"));
  testing::ReadOnlyBind card(source.str());
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  const auto before = filesWithContent(source.path());

  ReadyProgram program((fs::path(card.dir()) / "NaviOne").string());
  tick(program.form());
  program.run();

  EXPECT_EQ(filesWithContent(source.path()), before);
  EXPECT_FALSE(fs::exists(source.path() / "Tarix地图减肥备份"));
  EXPECT_TRUE(endsWith(program.summary(), notMovedList(kTicked)))
      << program.summary();
}

}  // namespace
}  // namespace quorvel

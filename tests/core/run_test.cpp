// A slimming run on real temporary trees: what moves for each selection,
// what stays, the spellings in the backup and the window after the run.
#include "slimming/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/install_layout.h"
#include "catalogue/provinces.h"
#include "catalogue/resolutions.h"
#include "catalogue/transit_cities.h"
#include "platform/native_file_system.h"
#include "platform/path.h"
#include "program.h"
#include "support/fake_desktop.h"
#include "support/install_fixture.h"
#include "support/last_cities.h"
#include "support/observed_file_system.h"
#include "support/program_fixtures.h"
#include "support/renumbering_card.h"
#include "support/survey_harness.h"
#include "ui/home_page.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::Entry;
using testing::InstallFixture;
using testing::listFiles;
using testing::ReadyProgram;

// Each file holds its own name, so a moved file shows where it came from.
Entry named(std::string path) {
  Entry e{.path = path};
  e.content = "bytes of " + path;
  return e;
}

// A card with the letter cases a real one shows: the survey's and the run's
// spellings differ from the stored ones at the file and the directory level.
const std::vector<std::string> kCard = {
    "NaviOne.dll",
    "POI_DATA/POI01.cld",
    "POI_DATA/RDCRS01.cld",
    "POI_DATA/RDCRS02.cld",  // 天津 without its POI file
    "POI_DATA/poi33.cld",
    "POI_DATA/rdcrs33.CLD",
    "POI_DATA/POI13.cld",  // 河北 without its RDCRS file
    "pt_data/pt010000.cld",
    "pt_data/PT130100.CLD",
    "pt_data/pt131100.cld",
    "NAVIIMG03.CLD",
    "NAVIIMG03S.CLD",
    "naviimg04.cld",
    "NAVIIMG06S.CLD",  // a row offered by its companion file alone
    "NAVIIMG15.CLD",
    "NAVIIMG15S.CLD",
    "tatotblx.pak",
    "NAVICMR.CLD",
    "camera.cld",
    "NAVIPOLY.CLD",  // small-road data without NAVIRDEX.CLD
    "NAVINOTI.CLD",
    "NAVILID.CLD",
    "NaviParamsFile/AddrParams.cld",
};

std::vector<Entry> cardEntries(const std::vector<std::string>& names) {
  std::vector<Entry> entries;
  for (const std::string& n : names) entries.push_back(named(n));
  return entries;
}

struct Moved {
  std::string from;  // as stored on the card
  std::string to;    // as spelled in the backup
};

struct SelectionCase {
  const char* name;
  std::function<void(ui::Form1&)> select;
  std::vector<Moved> moved;
  bool addressBookCopied = false;
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

const SelectionCase kSelections[] = {
    {"NothingTicked", [](ui::Form1&) {}, {}},
    {"ProvinceWithSyncTakesItsTransitData",
     [](ui::Form1& f) {
       f.Check16.setValue(1);
       f.Check1[0].setValue(1);
     },
     {{"POI_DATA/POI01.cld", "POI_DATA/POI01.cld"},
      {"POI_DATA/RDCRS01.cld", "POI_DATA/RDCRS01.cld"},
      {"pt_data/pt010000.cld", "PT_DATA/pt010000.cld"}}},
    {"LowerCaseProvinceFilesTakeTheRunsSpelling",
     [](ui::Form1& f) { f.Check1[11].setValue(1); },
     {{"POI_DATA/poi33.cld", "POI_DATA/POI33.cld"},
      {"POI_DATA/rdcrs33.CLD", "POI_DATA/RDCRS33.cld"}}},
    {"ProvinceMissingOneOfItsFiles",
     [](ui::Form1& f) {
       f.Check1[1].setValue(1);
       f.Check1[4].setValue(1);
     },
     {{"POI_DATA/RDCRS02.cld", "POI_DATA/RDCRS02.cld"},
      {"POI_DATA/POI13.cld", "POI_DATA/POI13.cld"}}},
    {"TickedButDisabledRowIsProcessed",
     [](ui::Form1& f) {
       f.Check1[0].setValue(1);
       f.Check1[0].setEnabled(false);
       f.Check2[1].setValue(1);
       f.Check2[1].setEnabled(false);
     },
     {{"POI_DATA/POI01.cld", "POI_DATA/POI01.cld"},
      {"POI_DATA/RDCRS01.cld", "POI_DATA/RDCRS01.cld"},
      {"NAVIIMG03.CLD", "NAVIIMG03.CLD"}}},
    {"TransitRowTakesEveryCityOfItsProvince",
     [](ui::Form1& f) { f.Check4[4].setValue(1); },
     {{"pt_data/PT130100.CLD", "PT_DATA/pt130100.cld"},
      {"pt_data/pt131100.cld", "PT_DATA/pt131100.cld"}}},
    {"RealSceneImagesButNeverCompanions",
     [](ui::Form1& f) {
       f.Check2[1].setValue(1);
       f.Check2[2].setValue(1);
       f.Check2[3].setValue(1);
       f.Check2[7].setValue(1);
     },
     {{"NAVIIMG03.CLD", "NAVIIMG03.CLD"},
      {"naviimg04.cld", "NAVIIMG04.CLD"},
      {"NAVIIMG15.CLD", "NAVIIMG15.CLD"}}},
    {"CameraFileOfTheHdEdition",
     [](ui::Form1& f) { f.Check6.setValue(1); },
     {{"camera.cld", "camera.cld"}}},
    {"CameraFileOfTheSdEdition",
     [](ui::Form1& f) {
       f.Option1.select();
       f.Check6.setValue(1);
     },
     {{"NAVICMR.CLD", "NAVICMR.CLD"}}},
    {"CameraFileOfTheOldEdition",
     [](ui::Form1& f) {
       f.Option3.select();
       f.Check6.setValue(1);
     },
     {{"NAVICMR.CLD", "NAVICMR.CLD"}}},
    {"CameraBoxUnticked", [](ui::Form1& f) { f.Option1.select(); }, {}},
    {"AssociationFile",
     [](ui::Form1& f) { f.Check3.setValue(1); },
     {{"tatotblx.pak", "tatotblx.pak"}}},
    {"SmallRoadFilesThatArePresent",
     [](ui::Form1& f) { f.Check9.setValue(1); },
     {{"NAVIPOLY.CLD", "NAVIPOLY.CLD"}}},
    {"DangerRoadBoxDisabledByAnotherEditionStillCounts",
     [](ui::Form1& f) {
       f.Check8.setValue(1);
       f.Option1.select();
     },
     {{"NAVINOTI.CLD", "NAVINOTI.CLD"}, {"NAVILID.CLD", "NAVILID.CLD"}}},
    {"AddressBookIsCopiedNotMoved",
     [](ui::Form1& f) { f.Check7.setValue(1); },
     {},
     true},
};

class RunSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(RunSelection, MovesExactlyTheChosenFiles) {
  const SelectionCase& c = GetParam();
  InstallFixture install(cardEntries(kCard));
  ReadyProgram program(install.mapDir());
  c.select(program.form());
  program.run();

  std::vector<std::string> stayed;
  std::vector<std::string> inBackup;
  for (const std::string& name : kCard) {
    const bool moved =
        std::any_of(c.moved.begin(), c.moved.end(),
                    [&](const Moved& m) { return m.from == name; });
    if (!moved) stayed.push_back(name);
  }
  for (const Moved& m : c.moved) inBackup.push_back(m.to);
  if (c.addressBookCopied) inBackup.push_back("NaviParamsFile/AddrParams.cld");
  std::sort(stayed.begin(), stayed.end());
  std::sort(inBackup.begin(), inBackup.end());

  EXPECT_EQ(listFiles(install.mapPath()), stayed);
  EXPECT_EQ(listFiles(install.backupPath()), inBackup);
  for (const Moved& m : c.moved) {
    EXPECT_EQ(testing::contentOf(install.backupPath() / m.to),
              "bytes of " + m.from)
        << m.to;
  }
  if (c.addressBookCopied) {
    EXPECT_EQ(testing::contentOf(install.backupPath() /
                                 "NaviParamsFile/AddrParams.cld"),
              "bytes of NaviParamsFile/AddrParams.cld");
  }
  for (const char* d : {"POI_DATA", "PT_DATA", "NaviParamsFile"}) {
    EXPECT_TRUE(fs::is_directory(install.backupPath() / d)) << d;
  }
  EXPECT_FALSE(program.form().Check6.enabled());
  EXPECT_FALSE(program.form().Check3.enabled());
  ASSERT_EQ(program.desktop.messages.size(), 1u);
  EXPECT_EQ(program.summary().find("未能移到备份目录"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Run, RunSelection, ::testing::ValuesIn(kSelections),
    [](const ::testing::TestParamInfo<SelectionCase>& row) {
      return std::string(row.param.name);
    });

// Everything ticked on a card that holds every file the run knows: the moves
// come in the order of the run's steps, the home page opens between the
// transit data and the small-road files, and the copy comes last.
TEST(Run, MovesInTheOrderOfItsSteps) {
  std::vector<std::string> expected;
  auto moves = [&](const std::string& name) { expected.push_back(name); };
  for (const catalogue::Province& p : catalogue::provinces()) {
    moves("POI_DATA/" + catalogue::provinceMapFile(p.code));
    moves("POI_DATA/" + catalogue::provinceRoadFile(p.code));
  }
  for (const catalogue::Resolution& r : catalogue::resolutions()) {
    moves(r.imageFile());
  }
  moves("tatotblx.pak");
  moves("camera.cld");
  for (const catalogue::TransitCity& city : catalogue::transitCities()) {
    moves("PT_DATA/" + catalogue::transitFile(city.code));
  }
  const std::size_t afterTransit = expected.size();
  for (const char* n :
       {"NAVIRDEX.CLD", "NAVIPOLY.CLD", "NAVINOTI.CLD", "NAVILID.CLD"}) {
    moves(n);
  }

  std::vector<std::string> card = expected;
  card.push_back("NaviParamsFile/AddrParams.cld");
  InstallFixture install(cardEntries(card));
  auto native = platform::makeNativeFileSystem();
  testing::ObservedFileSystem observed(*native);
  ReadyProgram program(install.mapDir(), &observed);

  std::vector<std::string> calls;
  std::size_t urlsAtCall[2] = {0, 0};
  std::size_t transfers = 0;
  observed.before = [&](std::string_view call, std::string_view name) {
    if (call == "createDirectory") {
      calls.push_back("mkdir " + std::string(name.substr(name.rfind('/') + 1)));
    }
    if (call == "move" || call == "copy") {
      calls.push_back(std::string(call) + " " + std::string(name));
      ++transfers;
      if (transfers == afterTransit) {
        urlsAtCall[0] = program.desktop.openedUrls.size();
      }
      if (transfers == afterTransit + 1) {
        urlsAtCall[1] = program.desktop.openedUrls.size();
      }
    }
  };
  ui::Form1& f = program.form();
  f.Check18.setValue(1);
  f.Check5.setValue(1);
  for (int i = 0; i < f.Check2.size(); ++i) f.Check2[i].setValue(1);
  for (ui::CheckBox* box :
       {&f.Check3, &f.Check6, &f.Check7, &f.Check8, &f.Check9}) {
    box->setValue(1);
  }
  program.run();

  std::vector<std::string> expectedCalls{
      "mkdir " + std::string(catalogue::kBackupDirName), "mkdir POI_DATA",
      "mkdir PT_DATA"};
  for (const std::string& n : expected) expectedCalls.push_back("move " + n);
  expectedCalls.push_back("mkdir NaviParamsFile");
  expectedCalls.push_back("copy NaviParamsFile/AddrParams.cld");
  EXPECT_EQ(calls, expectedCalls);
  EXPECT_EQ(urlsAtCall[0], 0u);
  EXPECT_EQ(urlsAtCall[1], 1u);

  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listFiles(install.mapPath()),
            std::vector<std::string>{"NaviParamsFile/AddrParams.cld"});
  std::vector<std::string> backup = expected;
  backup.push_back("NaviParamsFile/AddrParams.cld");
  std::sort(backup.begin(), backup.end());
  EXPECT_EQ(listFiles(install.backupPath()), backup);
}

// A step reads its box when it starts, not when the run starts.
TEST(Run, ReadsEachBoxWhenItsStepStarts) {
  InstallFixture install(cardEntries(kCard));
  auto native = platform::makeNativeFileSystem();
  testing::ObservedFileSystem observed(*native);
  ReadyProgram program(install.mapDir(), &observed);
  ui::Form1& f = program.form();
  f.Check1[0].setValue(1);
  f.Check9.setValue(1);
  observed.before = [&](std::string_view call, std::string_view name) {
    if (call == "move" && name == "POI_DATA/POI01.cld") {
      f.Check2[1].setValue(1);  // the images come after the provinces
      f.Check9.setValue(0);     // the small roads come later still
    }
  };
  program.run();
  EXPECT_EQ(listFiles(install.backupPath()),
            (std::vector<std::string>{"NAVIIMG03.CLD", "POI_DATA/POI01.cld",
                                      "POI_DATA/RDCRS01.cld"}));
}

TEST(Run, LeavesTheWindowAsAUsedUpSelection) {
  InstallFixture install(cardEntries(kCard));
  ReadyProgram program(install.mapDir());
  ui::Form1& f = program.form();
  // The window as a survey leaves it, with some rows offered and ticked.
  for (int i = 0; i < 32; ++i) f.Chk1_On(static_cast<std::int16_t>(i), "");
  f.Chk4_On(0, "北京");
  f.Chk4_On(4, "石家庄");
  f.Chk4_On(31, "");
  f.Check2[1].setCaption("480X234 实景");
  f.Check2[1].setEnabled(true);
  f.Check2[1].setValue(1);
  f.Check1[5].setValue(1);
  f.Check4[4].setValue(1);
  f.Check4[31].setValue(1);
  f.Check3.setValue(1);
  f.Check6.setValue(1);
  f.Check8.setValue(1);
  f.Label8.setCaption("凯立德是2011秋季版或以后的高清版本(参考) 约9.00M");
  const std::string check4At31 = f.Check4[31].caption();

  struct Seen {
    bool busy = true;
    bool command2Enabled = true;
  } seen;
  program.desktop.onMessage = [&](const testing::RecordedMessage&) {
    seen.busy = program.desktop.busyDepth != 0;
    seen.command2Enabled = f.Command2.enabled();
  };
  program.run();

  for (int i = 0; i < 32; ++i) {
    EXPECT_FALSE(f.Check1[i].enabled()) << i;
    EXPECT_EQ(f.Check1[i].caption(),
              catalogue::province(static_cast<std::int16_t>(i)).displayText);
    EXPECT_EQ(f.Check1[i].value(), i == 5 ? 1 : 0) << i;
  }
  for (int i = 0; i < 31; ++i) {
    EXPECT_EQ(f.Check4[i].caption(), testing::kLastCities[i]) << i;
    EXPECT_FALSE(f.Check4[i].enabled()) << i;
    EXPECT_EQ(f.Check4[i].value(), i == 4 ? 1 : 0) << i;
  }
  EXPECT_TRUE(f.Check4[31].enabled());
  EXPECT_EQ(f.Check4[31].caption(), check4At31);
  EXPECT_EQ(f.Check4[31].value(), 1);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(f.Check2[i].caption(), "分辨率") << i;
    EXPECT_FALSE(f.Check2[i].enabled()) << i;
    EXPECT_EQ(f.Check2[i].value(), i == 1 ? 1 : 0) << i;
  }
  EXPECT_FALSE(f.Check3.enabled());
  EXPECT_EQ(f.Check3.value(), 1);
  EXPECT_FALSE(f.Check6.enabled());
  EXPECT_EQ(f.Check6.value(), 1);
  EXPECT_FALSE(f.Command2.enabled());
  EXPECT_EQ(f.Label6.caption(),
            platform::joinPath(install.parent(), catalogue::kBackupDirName));
  EXPECT_EQ(f.Text2.caption(), ui::kHomePage);
  EXPECT_EQ(f.provinceCounter, 0);
  // Untouched by the run.
  EXPECT_TRUE(f.Check7.enabled());
  EXPECT_TRUE(f.Check8.enabled());
  EXPECT_EQ(f.Check8.value(), 1);
  EXPECT_TRUE(f.Check9.enabled());
  EXPECT_TRUE(f.Check16.enabled());
  EXPECT_TRUE(f.Option2.selected());
  EXPECT_EQ(f.Label8.caption(),
            "凯立德是2011秋季版或以后的高清版本(参考) 约9.00M");

  EXPECT_EQ(program.desktop.openedUrls,
            std::vector<std::string>{std::string(ui::kHomePage)});
  ASSERT_EQ(program.desktop.messages.size(), 1u);
  EXPECT_EQ(program.desktop.messages[0].title, "Quorvel");
  EXPECT_EQ(program.desktop.messages[0].icon, platform::MessageIcon::None);
  EXPECT_GE(program.desktop.busyCount, 1);
  EXPECT_FALSE(seen.busy) << "the busy cursor is still up over the summary";
  EXPECT_FALSE(seen.command2Enabled);

  // One survey, one run: the button is disabled, so a click does nothing.
  program.run();
  EXPECT_EQ(program.desktop.messages.size(), 1u);
}

TEST(Run, SummaryGivesTheSizeLeftAndTheBackupDirectory) {
  constexpr std::uint64_t kMiB = 1048576;
  InstallFixture install({testing::file("NaviOne.dll", 1234 * kMiB + kMiB / 2),
                          testing::file("POI_DATA/POI01.cld", 4 * kMiB),
                          testing::file("POI_DATA/RDCRS01.cld", 3 * kMiB),
                          testing::file("NaviParamsFile/AddrParams.cld", 0)});
  ReadyProgram program(install.mapDir());
  program.form().Check1[0].setValue(1);
  program.form().Check7.setValue(1);
  program.run();
  EXPECT_EQ(
      program.summary(),
      "减肥修改完成后约有1,234.50M，减肥处理的文件已经移动到" +
          platform::joinPath(install.parent(), "Tarix地图减肥备份目录下！"));
}

TEST(Run, BackupDirectoryLiesBesideTheInstallDirectoryWhateverItsName) {
  for (const char* name : {"A", "NaviOne", "导航 Map1"}) {
    InstallFixture install({}, name);
    ReadyProgram program(install.mapDir());
    program.run();
    EXPECT_EQ(program.form().Label6.caption(),
              platform::joinPath(install.parent(), "Tarix地图减肥备份"))
        << name;
    EXPECT_TRUE(fs::is_directory(install.backupPath() / "POI_DATA")) << name;
    EXPECT_TRUE(fs::is_directory(install.backupPath() / "PT_DATA")) << name;
  }
}

// Moved with its mode: the mode of a file is that of every hard link to it.
TEST(Run, ReadOnlyFileArrivesAsANormalFile) {
  Entry image = named("NAVIIMG01.CLD");
  image.readOnly = true;
  InstallFixture install({image});
  ReadyProgram program(install.mapDir());
  program.form().Check2[0].setValue(1);
  program.run();
  const fs::path moved = install.backupPath() / "NAVIIMG01.CLD";
  ASSERT_TRUE(fs::exists(moved));
  // Read-only off: on POSIX its owner may write it again, nothing more.
  const fs::perms perms = fs::status(moved).permissions();
  EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none);
#ifndef _WIN32
  EXPECT_EQ(perms, fs::perms(0644));
#endif
  EXPECT_EQ(testing::contentOf(moved), "bytes of NAVIIMG01.CLD");
}

// An install directory named like the backup directory would be its own
// backup: nothing is made in it, nothing moves within it, the address book
// is never copied over itself (it stays read-only), and every present file
// asked for is named.
TEST(Run, InstallDirectoryOfTheBackupsNameIsLeftAsItIs) {
  Entry book = named("NaviParamsFile/AddrParams.cld");
  book.readOnly = true;
  InstallFixture install({named("POI_DATA/POI01.cld"), book},
                         "Tarix地图减肥备份");
  const auto before = testing::filesWithContent(install.parent());
  ReadyProgram program(install.mapDir());
  program.form().Check1[0].setValue(1);
  program.form().Check7.setValue(1);
  program.run();
  EXPECT_EQ(testing::filesWithContent(install.parent()), before);
  EXPECT_FALSE(fs::exists(install.mapPath() / "PT_DATA"));
  EXPECT_NE(fs::status(install.mapPath() / "NaviParamsFile/AddrParams.cld")
                    .permissions() &
                fs::perms::owner_write,
            fs::perms::owner_write)
      << "the address book was replaced";
  EXPECT_TRUE(program.summary().ends_with(
      "\n" + platform::relativeName({"POI_DATA", "POI01.cld"}) +
      "\n\n以下文件未能复制到备份目录：\n" +
      platform::relativeName({"NaviParamsFile", "AddrParams.cld"})))
      << program.summary();
}

// A card that cannot say where a directory lies (under Wine, beyond
// MAX_PATH): whether the backup directory would land inside MapDir is
// unknown, so nothing is moved or copied, and one sentence says so instead
// of a summary naming every file. The window is reset as after a changed
// directory.
TEST(Run, WhereTheBackupWouldLieUnknownMovesNothingAndSaysSo) {
  struct Undecided : testing::ObservedFileSystem {
    using ObservedFileSystem::ObservedFileSystem;
    std::optional<bool> liesWithin(std::string_view,
                                   const platform::DirectoryId&) override {
      return std::nullopt;
    }
  };
  InstallFixture install(
      {named("POI_DATA/POI01.cld"), named("NaviParamsFile/AddrParams.cld")});
  const auto before = testing::filesWithContent(install.parent());
  auto native = platform::makeNativeFileSystem();
  Undecided card(*native);
  ReadyProgram program(install.mapDir(), &card);
  program.form().Check1[0].setValue(1);
  program.form().Check7.setValue(1);
  program.run();
  EXPECT_EQ(program.desktop.messages.size(), 1u);
  EXPECT_EQ(program.summary(),
            "无法确认备份目录位于地图目录之外，没有移动任何文件！");
  EXPECT_EQ(program.desktop.messages.back().icon,
            platform::MessageIcon::Warning);
  EXPECT_EQ(testing::filesWithContent(install.parent()), before);
  EXPECT_TRUE(program.desktop.openedUrls.empty());
  EXPECT_FALSE(program.form().Command2.enabled());
  EXPECT_EQ(program.form().Label3.caption(), "首先确认凯立德地图所在的位置");
}

// Only the backup directory's own place cannot be told, its parent's can. One
// the run makes lies where its parent does: the run goes on. One there
// before may be a link anywhere: it is refused before anything is made, so
// the refusal leaves the card as it was.
TEST(Run, BackupDirectoryWhosePlaceCannotBeToldIsDecidedBeforeAnythingIsMade) {
  struct UndecidedBackup : testing::ObservedFileSystem {
    using ObservedFileSystem::ObservedFileSystem;
    std::string backupDir;
    std::optional<bool> liesWithin(
        std::string_view dir, const platform::DirectoryId& ancestor) override {
      if (dir == backupDir) return std::nullopt;
      return ObservedFileSystem::liesWithin(dir, ancestor);
    }
  };
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "an earlier backup directory" : "none before");
    InstallFixture install(
        {named("POI_DATA/POI01.cld"), named("NaviParamsFile/AddrParams.cld")});
    if (earlier) fs::create_directory(install.backupPath());
    const auto before = testing::filesWithContent(install.parent());
    auto native = platform::makeNativeFileSystem();
    UndecidedBackup card(*native);
    card.backupDir = testing::utf8(install.backupPath());
    ReadyProgram program(install.mapDir(), &card);
    program.form().Check1[0].setValue(1);
    program.form().Check7.setValue(1);
    program.run();
    if (earlier) {
      EXPECT_EQ(program.summary(),
                "无法确认备份目录位于地图目录之外，没有移动任何文件！");
      EXPECT_EQ(testing::filesWithContent(install.parent()), before);
      EXPECT_TRUE(fs::is_empty(install.backupPath()));
    } else {
      EXPECT_EQ(listFiles(install.backupPath()),
                (std::vector<std::string>{"NaviParamsFile/AddrParams.cld",
                                          "POI_DATA/POI01.cld"}));
      EXPECT_TRUE(program.summary().starts_with("减肥修改完成后约有"))
          << program.summary();
    }
  }
}

// A card that stores no file IDs (exFAT) gives an untouched directory a new
// number once the system has forgotten it. The survey holds what it
// surveyed, chosen through the dialog with the program kept elsewhere, so
// the run finds the same directory; after the run the card can be removed
// with the program still open.
TEST(Run, OnACardThatRenumbersTheSurveyedDirectoryIsHeldUntilTheRunIsDone) {
  testing::RenumberingCard card;
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  const std::string mapDir = platform::joinPath(card.dir(), "NaviOne");
  testing::build(testing::u8path(mapDir), testing::kGoodInstall);
  testing::Surveyed app;
  app.start();
  app.survey(mapDir);
  ASSERT_TRUE(app.form().Command2.enabled()) << app.form().Label3.caption();
  app.form().Check1[0].setValue(1);
  ASSERT_TRUE(card.forgetInodes());
  EXPECT_FALSE(card.unmount()) << "the card went while the survey held it";
  app.form().Command2.click();

  ASSERT_EQ(app.desktop.messages.size(), 1u);
  const std::string& told = app.desktop.messages[0].text;
  EXPECT_TRUE(told.starts_with("减肥修改完成后约有")) << told;
  EXPECT_EQ(told.find("以下文件"), std::string::npos) << told;
  EXPECT_EQ(
      listFiles(testing::u8path(
          platform::joinPath(card.dir(), catalogue::kBackupDirName))),
      (std::vector<std::string>{"POI_DATA/POI01.cld", "PT_DATA/pt010000.cld"}));
  EXPECT_TRUE(card.unmount()) << "the run left the card held";
}

// A second run onto the backup of the first: the address book's copy is
// replaced, the original stays, and nothing else in the backup changes.
TEST(Run, AddressBookReplacesTheEarlierCopyAndStaysInPlace) {
  InstallFixture install(cardEntries({"NaviParamsFile/AddrParams.cld"}));
  testing::build(install.backupPath(),
                 {Entry{.path = "NaviParamsFile/AddrParams.cld",
                        .content = "an earlier copy, longer than the new one"},
                  Entry{.path = "POI_DATA/POI01.cld", .content = "old"}});
  ReadyProgram program(install.mapDir());
  program.form().Check7.setValue(1);
  program.run();
  EXPECT_EQ(testing::contentOf(install.backupPath() /
                               "NaviParamsFile/AddrParams.cld"),
            "bytes of NaviParamsFile/AddrParams.cld");
  EXPECT_EQ(
      testing::contentOf(install.mapPath() / "NaviParamsFile/AddrParams.cld"),
      "bytes of NaviParamsFile/AddrParams.cld");
  EXPECT_EQ(listFiles(install.backupPath()),
            (std::vector<std::string>{"NaviParamsFile/AddrParams.cld",
                                      "POI_DATA/POI01.cld"}));
  EXPECT_EQ(testing::contentOf(install.backupPath() / "POI_DATA/POI01.cld"),
            "old");
  EXPECT_EQ(program.summary().find("未能移到备份目录"), std::string::npos);
}

// The real survey first, then the run: the rows it offers are the rows the
// run empties, and the summary's size is what the card has left.
TEST(Run, AfterARealSurvey) {
  testing::ScopedTimeZone tz("Asia/Shanghai");
  constexpr std::uint64_t kMiB = 1048576;
  InstallFixture install({testing::dated("NaviOne.dll", "2011-10-20 10:30"),
                          testing::file("POI_DATA/POI01.cld", 9 * kMiB),
                          testing::file("POI_DATA/RDCRS01.cld", 5 * kMiB),
                          testing::file("PT_DATA/pt010000.cld", kMiB),
                          testing::file("NAVIIMG15S.CLD", kMiB / 4),
                          testing::file("camera.cld", 2 * kMiB)});
  testing::FakeDesktop desktop;
  auto native = platform::makeNativeFileSystem();
  Program program(desktop, *native);
  program.start();
  ui::Form1& f = program.form;
  desktop.browseAnswers.push_back(install.mapDir());
  f.Command1.click();
  ASSERT_TRUE(desktop.messages.empty()) << desktop.messages[0].text;
  ASSERT_TRUE(f.Command2.enabled());
  ASSERT_TRUE(f.Check1[0].enabled());
  f.Check1[0].click();  // the sync box ticks the transit row too
  f.Check2[7].click();
  f.Check6.click();
  f.Command2.click();

  EXPECT_EQ(listFiles(install.mapPath()),
            (std::vector<std::string>{"NAVIIMG15S.CLD", "NaviOne.dll"}));
  EXPECT_EQ(
      listFiles(install.backupPath()),
      (std::vector<std::string>{"POI_DATA/POI01.cld", "POI_DATA/RDCRS01.cld",
                                "PT_DATA/pt010000.cld", "camera.cld"}));
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(
      desktop.messages[0].text,
      "减肥修改完成后约有0.25M，减肥处理的文件已经移动到" +
          platform::joinPath(install.parent(), "Tarix地图减肥备份目录下！"));
}

}  // namespace
}  // namespace quorvel

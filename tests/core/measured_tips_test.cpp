// What the window says each choice frees after a survey, and what the run
// button says the current ticks free, on a card of known sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/install_layout.h"
#include "platform/path.h"
#include "support/install_fixture.h"
#include "support/survey_harness.h"
#include "ui/choices.h"
#include "ui/window_design.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::dated;
using testing::dir;
using testing::Entry;
using testing::file;

constexpr std::uint64_t kMiB = 1048576;

// Spelled as stored, not always as the run spells them.
const std::vector<Entry> kCard = {
    dated("NaviOne.dll", "2011-10-20 10:00"),
    file("POI_DATA/POI01.CLD", kMiB),
    file("POI_DATA/rdcrs01.cld", kMiB / 2),
    file("POI_DATA/RDCRS02.cld", 2 * kMiB),  // 天津's map file is missing
    file("PT_DATA/pt010000.cld", kMiB / 4),
    file("PT_DATA/pt130100.cld", kMiB),
    file("PT_DATA/pt131100.cld", kMiB),
    file("NAVIIMG01.CLD", 3 * kMiB),
    file("NAVIIMG01S.CLD", 5 * kMiB),  // stays where it is
    file("NAVIIMG03S.CLD", kMiB),
    file("tatotblx.pak", 165 * kMiB + kMiB / 2),
    file("camera.cld", 8 * kMiB),
    file("NAVICMR.CLD", 4 * kMiB),
    file("NAVIRDEX.CLD", kMiB),
    file("NAVIPOLY.CLD", 2 * kMiB),
    file("NAVILID.CLD", kMiB / 2),
    file("NaviParamsFile/AddrParams.cld", kMiB),
};

std::string designed(const std::string& name) {
  return ui::form1Design().find(name)->tooltip;
}

class MeasuredTips : public ::testing::Test {
 protected:
  void SetUp() override {
    program.start();
    program.survey(card.mapDir());
    ASSERT_TRUE(form.Command2.enabled());
  }

  std::string tip(const std::string& name) {
    return form.find(name)->tooltip();
  }

  void expectDesignedTips() {
    for (const ui::Control* c : form.controls()) {
      EXPECT_EQ(c->tooltip(), designed(c->name())) << c->name();
    }
  }

  testing::InstallFixture card{kCard};
  testing::Surveyed program;
  ui::Form1& form = program.form();
};

TEST_F(MeasuredTips, EachEnabledChoiceSaysWhatTickingItFrees) {
  const struct {
    const char* control;
    std::string tip;
  } shown[] = {
      // Its transit row comes along by the sync rule.
      {"Check1(0)", "勾选可释放约1.75M"},
      {"Check1(1)", ""},  // disabled: no map file to offer
      {"Check1(2)", ""},
      {"Check4(0)", "勾选可释放约0.25M"},
      {"Check4(4)", "勾选可释放约2.00M"},  // two cities of 河北
      {"Check4(1)", ""},
      {"Check2(0)", "勾选可释放约3.00M"},  // the image, not its companion
      {"Check2(1)", "勾选可释放约0.00M"},  // only the companion is there
      {"Check2(2)", ""},
      {"Check3", "输入法的联想文件大约165M\n勾选可释放约165.50M"},
      {"Check6", "2011秋季版高清约为8.7M,普清约为4.8M\n勾选可释放约8.00M"},
      {"Check9", "2011秋季版约为336M\n勾选可释放约3.00M"},
      {"Check8", "2011秋季版为：96.9M\n勾选可释放约0.50M"},
      {"Check7", "地图中的地址薄的常用地址\n只复制一份到备份目录，不释放空间"},
      {"Command2",
       "tips: 工具对部分小文件未做减肥处理；\n按当前勾选约可释放0.00M"},
      {"Command1", designed("Command1")},
  };
  for (const auto& s : shown) EXPECT_EQ(tip(s.control), s.tip) << s.control;

  // Without the sync box a map row brings nothing along.
  form.Check16.click();
  EXPECT_EQ(tip("Check1(0)"), "勾选可释放约1.50M");
  form.Check16.click();

  // The edition decides the camera file, and whether the danger-road and
  // small-road boxes are offered at all.
  form.Option1.click();
  EXPECT_EQ(tip("Check6"), designed("Check6") + "\n勾选可释放约4.00M");
  EXPECT_EQ(tip("Check8"), designed("Check8"));
  EXPECT_EQ(tip("Check9"), designed("Check9"));
  form.Option2.click();
  EXPECT_EQ(tip("Check6"), designed("Check6") + "\n勾选可释放约8.00M");
  EXPECT_EQ(tip("Check9"), designed("Check9") + "\n勾选可释放约3.00M");

  // The reset before a survey takes them all away.
  form.Form_Load();
  expectDesignedTips();
}

TEST_F(MeasuredTips, TheRunButtonFollowsEveryTickTheRulesMake) {
  const auto sum = [&] {
    const std::string t = tip("Command2");
    return t.substr(t.find('\n') + 1);
  };
  const struct {
    const char* what;
    std::function<void()> act;
    const char* shown;
  } steps[] = {
      {"北京, its transit row by the sync rule",
       [&] { form.Check1[0].click(); }, "按当前勾选约可释放1.75M"},
      {"华北地区: 天津's file too, though its row is disabled",
       [&] { form.Check10.click(); }, "按当前勾选约可释放5.75M"},
      {"华北地区 off: the transit rows stay ticked",
       [&] { form.Check10.click(); }, "按当前勾选约可释放2.25M"},
      {"every transit row and back",
       [&] {
         form.Check5.click();
         form.Check5.click();
       },
       "按当前勾选约可释放0.00M"},
      {"全选 without the sync",
       [&] {
         form.Check16.click();
         form.Check18.click();
       },
       "按当前勾选约可释放3.50M"},
      {"two real-scene rows",
       [&] {
         form.Check2[0].click();
         form.Check2[1].click();
       },
       "按当前勾选约可释放6.50M"},
      {"the HD camera file", [&] { form.Check6.click(); },
       "按当前勾选约可释放14.50M"},
      {"普清: the other camera file", [&] { form.Option1.click(); },
       "按当前勾选约可释放10.50M"},
      {"a disabled danger-road box, ticked all the same",
       [&] { form.Check8.setValue(1); }, "按当前勾选约可释放11.00M"},
      {"the address book: copied, not moved", [&] { form.Check7.click(); },
       "按当前勾选约可释放11.00M"},
      {"the association file", [&] { form.Check3.click(); },
       "按当前勾选约可释放176.50M"},
  };
  for (const auto& s : steps) {
    s.act();
    EXPECT_EQ(sum(), s.shown) << s.what;
    EXPECT_TRUE(tip("Command2").starts_with(designed("Command2") + "\n"))
        << s.what;
  }

  // The end of the run takes every measured line away.
  form.Command2.click();
  ASSERT_EQ(program.desktop.messages.size(), 1u);
  expectDesignedTips();
}

// An earlier run's backup holds some of the names, in other letter cases
// and once as a directory: the move refuses each, so no figure counts them,
// and a ticked choice says how many of its files stay.
TEST(MeasuredTipsWithABackup, NamesTheBackupHoldsAreNotCounted) {
  testing::InstallFixture card{kCard};
  testing::build(
      card.backupPath(),
      {file("poi_data/poi01.cld"), file("PT_DATA/PT130100.CLD"),
       file("naviimg01.cld"), dir("tatotblx.pak"), file("camera.cld")});
  testing::Surveyed program;
  program.start();
  program.survey(card.mapDir());
  ui::Form1& form = program.form();
  ASSERT_TRUE(form.Command2.enabled());
  const auto measured = [&](const std::string& name) {
    const std::string t = form.find(name)->tooltip();
    const std::string& d = designed(name);
    return d.empty() ? t : t.substr(d.size() + 1);
  };
  const std::string stay = "在备份目录中已有同名文件，将留在原处";

  const struct {
    const char* control;
    std::string before;  // unticked
    std::string after;   // once all of them are ticked
  } shown[] = {
      // POI01 stays; its RDCRS file and, by the sync rule, its transit file
      // move.
      {"Check1(0)", "勾选可释放约0.75M",
       "勾选可释放约0.50M\n其中1个文件" + stay},
      // One of 河北's two cities is in the backup already.
      {"Check4(4)", "勾选可释放约1.00M",
       "勾选可释放约1.00M\n其中1个文件" + stay},
      {"Check2(0)", "勾选可释放约0.00M",
       "勾选可释放约0.00M\n其中1个文件" + stay},
      {"Check3", "勾选可释放约0.00M", "勾选可释放约0.00M\n其中1个文件" + stay},
      {"Check6", "勾选可释放约0.00M", "勾选可释放约0.00M\n其中1个文件" + stay},
      {"Check9", "勾选可释放约3.00M", "勾选可释放约3.00M"},
  };
  for (const auto& s : shown) {
    EXPECT_EQ(measured(s.control), s.before) << s.control;
  }
  for (const auto& s : shown) {
    ui::CheckBox* box = dynamic_cast<ui::CheckBox*>(form.find(s.control));
    ASSERT_NE(box, nullptr) << s.control;
    box->click();
  }
  for (const auto& s : shown) {
    EXPECT_EQ(measured(s.control), s.after) << s.control;
  }
  EXPECT_EQ(measured("Check4(0)"), "勾选可释放约0.25M");
  EXPECT_EQ(measured("Command2"), "按当前勾选约可释放4.75M");

  // The run leaves exactly those files, and says so.
  form.Command2.click();
  ASSERT_EQ(program.desktop.messages.size(), 1u);
  const std::string sep(1, platform::kSeparator);
  EXPECT_TRUE(program.desktop.messages[0].text.ends_with(
      "以下文件未能移到备份目录，仍在原处：\nPOI_DATA" + sep +
      "POI01.cld\nNAVIIMG01.CLD\ntatotblx.pak\ncamera.cld\nPT_DATA" + sep +
      "pt130100.cld"))
      << program.desktop.messages[0].text;
}

// A move cut short between its link and its unlink leaves the file linked
// in both places. On POSIX the next move finishes it, so it is counted; a
// move on Windows is one rename, which never does, so it stays.
TEST(MeasuredTipsWithABackup, AFileLinkedInBothPlacesCountsAsTheRunTreatsIt) {
  testing::InstallFixture card{kCard};
  testing::build(card.backupPath(), {dir("POI_DATA")});
  std::error_code ec;
  fs::create_hard_link(card.mapPath() / "POI_DATA/POI01.CLD",
                       card.backupPath() / "POI_DATA/POI01.cld", ec);
  if (ec) GTEST_SKIP() << "no hard link here: " << ec.message();
  testing::Surveyed program;
  program.start();
  program.survey(card.mapDir());
  ui::Form1& form = program.form();
  ASSERT_TRUE(form.Command2.enabled());
#ifdef _WIN32
  const bool finished = false;
#else
  const bool finished = true;
#endif
  EXPECT_EQ(form.Check1[0].tooltip(),
            finished ? "勾选可释放约1.75M" : "勾选可释放约0.75M");
  form.Check1[0].click();
  EXPECT_EQ(form.Check1[0].tooltip(),
            finished ? "勾选可释放约1.50M"
                     : "勾选可释放约0.50M\n其中1个文件在备份目录中已有同名"
                       "文件，将留在原处");

  form.Command2.click();
  ASSERT_EQ(program.desktop.messages.size(), 1u);
  EXPECT_EQ(fs::exists(card.mapPath() / "POI_DATA/POI01.CLD"), !finished);
  EXPECT_TRUE(fs::exists(card.backupPath() / "POI_DATA/POI01.cld"));
}

// A backup directory that is a link is no directory a move enters: nothing
// is counted, and every ticked choice says its files stay.
TEST(MeasuredTipsWithABackup, ABackupThatIsALinkKeepsEveryFile) {
  testing::TempDir elsewhere;
  testing::build(elsewhere.path(), {dir("POI_DATA"), dir("PT_DATA")});
  testing::InstallFixture card{kCard};
  testing::build(testing::u8path(card.parent()),
                 {testing::symlink(std::string(catalogue::kBackupDirName),
                                   elsewhere.str())});
  testing::Surveyed program;
  program.start();
  program.survey(card.mapDir());
  ui::Form1& form = program.form();
  ASSERT_TRUE(form.Command2.enabled());
  form.Check1[0].click();
  form.Check2[0].click();
  const std::string stay = "无法移入备份目录，将留在原处";
  EXPECT_EQ(form.Check1[0].tooltip(), "勾选可释放约0.00M\n其中2个文件" + stay);
  EXPECT_EQ(form.Check4[0].tooltip(), "勾选可释放约0.00M\n其中1个文件" + stay);
  EXPECT_EQ(form.Check2[0].tooltip(), "勾选可释放约0.00M\n其中1个文件" + stay);
  EXPECT_EQ(form.Command2.tooltip(),
            designed("Command2") + "\n按当前勾选约可释放0.00M");

  form.Command2.click();
  ASSERT_EQ(program.desktop.messages.size(), 1u);
  EXPECT_TRUE(testing::listFiles(elsewhere.path()).empty());
}

// Whatever keeps a file where it is, no figure counts it, and a ticked
// choice says how many of its files stay and why.
TEST_F(MeasuredTips, ATickedChoiceSaysWhyItsFilesStay) {
  const struct {
    ui::Stays why;
    const char* line;
  } reasons[] = {
      {ui::Stays::NameTaken, "其中2个文件在备份目录中已有同名文件，将留在原处"},
      {ui::Stays::OtherVolume, "其中2个文件与备份目录不在同一分区，将留在原处"},
      {ui::Stays::Unmovable, "其中2个文件无法移入备份目录，将留在原处"},
  };
  const std::vector<std::string> poi = ui::provinceMapFiles("01");
  for (const auto& r : reasons) {
    SCOPED_TRACE(r.line);
    form.Check1[0].setValue(0);
    form.Check4[0].setValue(0);
    form.setMeasuredFiles(
        ui::MeasuredFiles{{poi[0], {kMiB, r.why}},
                          {poi[1], {2 * kMiB, r.why}},
                          {ui::transitCityFile("pt010000"), {kMiB / 4}}});
    EXPECT_EQ(tip("Check1(0)"), "勾选可释放约0.25M");
    form.Check1[0].click();
    EXPECT_EQ(tip("Check1(0)"), std::string("勾选可释放约0.00M\n") + r.line);
    EXPECT_EQ(tip("Check4(0)"), "勾选可释放约0.25M");
    EXPECT_EQ(tip("Command2"),
              designed("Command2") + "\n按当前勾选约可释放0.25M");
  }
}

}  // namespace
}  // namespace quorvel

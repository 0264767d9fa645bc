/*
 * Checks the main window as it stands after start-up, after a repeated Form_Load and at exit. The
 * first test compares controls with fixed tables; others build real temporary directories, because
 * the current-directory box Check20 depends on a marker file beside the program. Form_Load doubles
 * as a reset: it restores enabled states and the window height but leaves ticks alone. The row
 * operations are held to the same split between appearance and tick.
 */
#include <gtest/gtest.h>

#include "catalogue/provinces.h"
#include "platform/native_file_system.h"
#include "support/install_fixture.h"
#include "support/program_fixtures.h"
#include "ui/window_design.h"

namespace quorvel {
namespace {

using testing::ProgramFixture;

struct Expected {
  const char* name;
  const char* caption;
  bool enabled;
  int value;  // tick; -1 for a control that has none
};

TEST(StartUp, WindowStateControlByControl) {
  ProgramFixture f;
  ui::Form1& form = f.form;
  for (std::int16_t i = 0; i < catalogue::kProvinceCount; ++i) {
    const std::string text(catalogue::province(i).displayText);
    for (ui::CheckBox* row : {&form.Check1[i], &form.Check4[i]}) {
      EXPECT_EQ(row->caption(), text) << row->name();
      EXPECT_FALSE(row->enabled()) << row->name();
      EXPECT_EQ(row->value(), 0) << row->name();
    }
  }
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(form.Check2[i].caption(), "分辨率");
    EXPECT_FALSE(form.Check2[i].enabled());
    EXPECT_EQ(form.Check2[i].value(), 0);
  }
  // Check16 is the only box here that starts ticked, so sync is on from the beginning.
  const Expected table[] = {
      {"Check3", "删除联想文件(存储卡为2G的，可以删除此文件)", false, 0},
      {"Check6", "删除电子眼文件(DSA用户)", false, 0},
      {"Check7", "常用地址备份", true, 0},
      {"Check8", "危险路段预警(建议保留)", false, 0},
      {"Check9", "小路显示文件(建议保留)", false, 0},
      {"Check10", "华北地区", true, 0},
      {"Check11", "东北地区", true, 0},
      {"Check12", "华东地区", true, 0},
      {"Check13", "华南地区", true, 0},
      {"Check14", "西南地区", true, 0},
      {"Check15", "西北地区", true, 0},
      {"Check17", "其它地区", true, 0},
      {"Check19", "华中地区", true, 0},
      {"Check18", "全选", true, 0},
      {"Check16", "同步公交信息", true, 1},
      {"Check5", "全选", true, 0},
      {"Check20", "当前目录", false, 0},
      {"Command1", "选择凯立德所在目录", true, -1},
      {"Command2", "执 行 减 肥", false, -1},
      {"Command3", "关于及使用帮助", true, -1},
      {"Command4", "退   出", true, -1},
      {"Label3", "首先确认凯立德地图所在的位置", true, -1},
      {"Label8", "凯立德可能的版本信息", true, -1},
  };
  for (const Expected& e : table) {
    const ui::Control* c = form.find(e.name);
    // The pointer is used right below, so a missing control ends the test; the other mismatches
    // are only recorded, and one run lists them all.
    ASSERT_NE(c, nullptr) << e.name;
    EXPECT_EQ(c->caption(), e.caption) << e.name;
    EXPECT_EQ(c->enabled(), e.enabled) << e.name;
    if (e.value >= 0) {
      // The cast to a reference throws if the control is no check box, so a wrong type cannot pass
      // unnoticed.
      EXPECT_EQ(dynamic_cast<const ui::CheckBox&>(*c).value(), e.value)
          << e.name;
    }
  }
  for (const ui::OptionButton* o :
       {&form.Option1, &form.Option2, &form.Option3}) {
    EXPECT_TRUE(o->enabled());
    EXPECT_FALSE(o->selected());
  }
  EXPECT_EQ(form.Option1.caption(), "普清");
  EXPECT_EQ(form.Option2.caption(), "高清");
  EXPECT_EQ(form.Option3.caption(), "2011年9月以前版本");

  EXPECT_EQ(form.outerHeight(), ui::kShortHeightTwips);
  EXPECT_TRUE(
      form.Label9.caption().starts_with("Quorvel_（V1.2.0）_2011.10   "));
  EXPECT_EQ(form.Label9.backColor(), (ui::Rgb{222, 255, 249}));
  EXPECT_EQ(form.Picture1.backColor(), (ui::Rgb{222, 255, 249}));
  EXPECT_FALSE(form.Label6.visible());
  EXPECT_FALSE(form.Text2.visible());
  EXPECT_TRUE(f.desktop.messages.empty());
  EXPECT_EQ(f.desktop.endCount, 0);
}

// The marker's name is matched without regard to case, but it must be a regular file: a directory
// or a symlink of that name does not count, even when the link leads to a file.
TEST(StartUp, CurrentDirectoryBoxFollowsTheMarkerInTheProgramDirectory) {
  const struct {
    const char* what;
    std::vector<testing::Entry> entries;
    bool enabled;
  } cases[] = {
      {"marker file", {testing::file("NaviOne.dll")}, true},
      {"marker in another case", {testing::file("naviONE.DLL")}, true},
      {"no marker", {testing::file("other.dll")}, false},
      {"directory of that name", {testing::dir("NaviOne.dll")}, false},
      {"symlink to a marker",
       {testing::file("real.dll"), testing::symlink("NaviOne.dll", "real.dll")},
       false},
  };
  testing::CaseSkips skips;
  for (const auto& c : cases) {
    if (skips.skip(c.what, c.entries)) continue;
    testing::TempDir dir;
    testing::build(dir.path(), c.entries);
    testing::FakeDesktop desktop;
    // The directory must be set before start(), which looks for the marker and sets Check20
    // accordingly.
    desktop.programDir = dir.str();
    auto fs = platform::makeNativeFileSystem();
    Program program(desktop, *fs);
    program.start();
    EXPECT_EQ(program.form.Check20.enabled(), c.enabled) << c.what;
  }
  // The skip is reported only after the loop, so the cases that can run have all been checked by
  // then.
  if (!skips.empty()) GTEST_SKIP() << skips.why();
}

TEST(StartUp, ResetKeepsTicksAndTheCurrentDirectoryTick) {
  testing::TempDir dir;
  testing::build(dir.path(), {testing::file("NaviOne.dll")});
  ProgramFixture f;
  f.desktop.programDir = dir.str();
  f.form.Form_Load();
  ASSERT_TRUE(f.form.Check20.enabled());
  // This click needs the box enabled, hence the ASSERT above; the tick must then outlive the loss
  // of the marker.
  f.form.Check20.click();
  f.form.Check1[5].setValue(1);
  f.form.Check4[7].setValue(1);
  // From here on the test sets up what the second Form_Load has to undo: an enabled row, an
  // enabled Command2 and the tall window.
  f.form.Check1[5].setEnabled(true);
  f.form.Command2.setEnabled(true);
  f.form.Check16.click();  // untick: tall window
  ASSERT_EQ(f.form.outerHeight(), ui::kTallHeightTwips);

  std::filesystem::remove(dir.path() / "NaviOne.dll");
  f.form.Form_Load();
  EXPECT_TRUE(f.form.Check1[5].ticked());
  EXPECT_FALSE(f.form.Check1[5].enabled());
  EXPECT_TRUE(f.form.Check4[7].ticked());
  EXPECT_FALSE(f.form.Check20.enabled());
  EXPECT_TRUE(f.form.Check20.ticked());
  EXPECT_FALSE(f.form.Command2.enabled());
  // Short again although the sync box stays unticked; two clicks bring the
  // transit frame back.
  EXPECT_EQ(f.form.outerHeight(), ui::kShortHeightTwips);
  EXPECT_FALSE(f.form.Check16.ticked());
  // The height follows a change of the box, not its state: the first click ticks it and the second
  // unticks it, which makes the window tall.
  f.form.Check16.click();
  f.form.Check16.click();
  EXPECT_EQ(f.form.outerHeight(), ui::kTallHeightTwips);
}

// Empty text means different things: switching a row on keeps the old caption, switching it off
// wipes it. A caller that wants a caption on a disabled row must pass it.
TEST(RowOperations, CaptionAndEnabledNeverTheTick) {
  ProgramFixture f;
  ui::Form1& form = f.form;
  form.Check1[3].setValue(1);
  form.Chk1_On(3, "");
  EXPECT_TRUE(form.Check1[3].enabled());
  EXPECT_EQ(form.Check1[3].caption(), "重庆 ")
      << "empty text keeps the caption";
  form.Chk1_On(3, "X");
  EXPECT_EQ(form.Check1[3].caption(), "X");
  form.Chk1_Off(3, "");
  EXPECT_FALSE(form.Check1[3].enabled());
  EXPECT_EQ(form.Check1[3].caption(), "") << "empty text leaves it empty";
  EXPECT_TRUE(form.Check1[3].ticked());

  form.Check4[9].setValue(1);
  form.Chk4_On(9, "大庆");
  EXPECT_TRUE(form.Check4[9].enabled());
  EXPECT_EQ(form.Check4[9].caption(), "大庆");
  form.Chk4_Off(9, "黑龙江 ");
  EXPECT_FALSE(form.Check4[9].enabled());
  EXPECT_EQ(form.Check4[9].caption(), "黑龙江 ");
  EXPECT_TRUE(form.Check4[9].ticked());
}

TEST(Exit, ButtonAndClosingTheWindowEndTheProgram) {
  ProgramFixture f;
  f.form.Command4.click();
  EXPECT_EQ(f.desktop.endCount, 1);
  // The fake desktop only counts the request to end, so the test can go on and close the main
  // window too, this time with the help window open.
  f.program.help.show();
  f.form.Form_Unload();
  EXPECT_EQ(f.desktop.endCount, 2);
  EXPECT_TRUE(f.desktop.messages.empty()) << "no question asked";
}

}  // namespace
}  // namespace quorvel

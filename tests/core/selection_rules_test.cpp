/*
 * Checks how ticks spread through the main window by clicking or setting its controls and
 * comparing which boxes end up ticked, or in what order they changed. A region or select-all box
 * sets map rows in Check1, and a map row that changes ticks its transit row in Check4 while the
 * sync box Check16 is on. Single rules are cases in a table, where one parameterised test runs the
 * case's action on a fresh form and then its check. The last tests cover the help window and the
 * link labels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/program_fixtures.h"
#include "ui/home_page.h"
#include "ui/window_design.h"

namespace quorvel {
namespace {

using testing::ProgramFixture;

// A rule runs inside setValue, before that call returns, so the inner rule's line falls between
// the two outer ones.
TEST(ValueChange, RulesRunNestedOnRealChangesOnly) {
  ui::CheckBox outer("outer"), inner("inner");
  std::vector<std::string> log;
  outer.setRule([&] {
    log.push_back("outer begins");
    inner.setValue(1);
    log.push_back("outer goes on");
  });
  inner.setRule([&] { log.push_back("inner rule"); });

  outer.setValue(1);
  EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "inner rule",
                                           "outer goes on"}));
  log.clear();
  outer.setValue(1);
  EXPECT_TRUE(log.empty()) << "the same value does nothing";

  // The log is still empty here and is not cleared again, so the last expectation also shows that
  // the blocked click ran no rule.
  outer.setEnabled(false);
  outer.click();
  EXPECT_TRUE(outer.ticked()) << "a disabled box cannot be clicked";
  outer.setValue(0);
  EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "outer goes on"}))
      << "a disabled box is set like an enabled one, inner already 1";
}

// The order in which ticks change, as a view would see them.
std::vector<std::string> tickLog(ui::Form1& form, std::function<void()> act) {
  std::vector<std::string> log;
  form.setObserver([&](const ui::Control& c) {
    if (const auto* box = dynamic_cast<const ui::CheckBox*>(&c)) {
      log.push_back(c.name() + "=" + std::to_string(box->value()));
    }
  });
  act();
  // The observer holds a reference to the local log, so it must be detached before the function
  // returns.
  form.setObserver({});
  return log;
}

TEST(SelectionRules, NestedOrderOfRegionAndSelectAll) {
  ProgramFixture f;
  ui::Form1& form = f.form;
  // Sync is on at the start, so each map row pulls its transit row along before the region rule
  // reaches the next row.
  EXPECT_EQ(tickLog(form, [&] { form.Check13.click(); }),
            (std::vector<std::string>{
                "Check13=1", "Check1(19)=1", "Check4(19)=1", "Check1(20)=1",
                "Check4(20)=1", "Check1(21)=1", "Check4(21)=1"}));

  // The same form is used again, so 华南 (Check13) and its rows 19 to 21 do not change and leave no
  // entry. That gives 1 + 29 * 2 + 7 = 66 entries; the region boxes come last and find their rows
  // already ticked, so each adds only its own line.
  const auto all = tickLog(form, [&] { form.Check18.click(); });
  std::vector<std::string> expected{"Check18=1"};
  for (int i = 0; i < 32; ++i) {
    if (i >= 19 && i <= 21) continue;  // already ticked by 华南
    expected.push_back("Check1(" + std::to_string(i) + ")=1");
    expected.push_back("Check4(" + std::to_string(i) + ")=1");
  }
  for (const char* box : {"Check10", "Check11", "Check12", "Check14", "Check15",
                          "Check17", "Check19"}) {
    expected.push_back(std::string(box) + "=1");
  }
  EXPECT_EQ(all, expected);
}

struct RuleCase {
  const char* name;  // the case's name in the test output
  const char* what;
  std::function<void(ui::Form1&)> act;
  std::function<void(ui::Form1&)> check;
};

class SelectionRuleTable : public ::testing::TestWithParam<RuleCase> {};

TEST_P(SelectionRuleTable, Holds) {
  ProgramFixture f;
  // An ASSERT that fails inside act leaves only that lambda, so check still runs.
  GetParam().act(f.form);
  GetParam().check(f.form);
}

std::vector<int> ticked(const ui::ControlArray<ui::CheckBox, 32>& rows) {
  std::vector<int> out;
  for (int i = 0; i < 32; ++i)
    if (rows[i].ticked()) out.push_back(i);
  return out;
}
using V = std::vector<int>;
std::vector<int> allRows() {
  V v;
  for (int i = 0; i < 32; ++i) v.push_back(i);
  return v;
}

const RuleCase kRuleCases[] = {
    {"SyncTicksTransitRowOnly",
     "sync ticks the transit row, and never unticks it",
     [](ui::Form1& w) {
       // Both calls change the row and run its rule. The first ticks transit row 0; the second
       // sets it to 1 again, which changes nothing.
       w.Check1[0].setValue(1);
       w.Check1[0].setValue(0);
     },
     [](ui::Form1& w) {
       EXPECT_EQ(ticked(w.Check1), V{});
       EXPECT_EQ(ticked(w.Check4), V{0});
     }},
    {"SyncOffThenOnAgain",
     "without sync nothing follows; after it, any change ticks",
     [](ui::Form1& w) {
       // The first click turns sync off, so ticking row 0 has no follower. Turning it on again
       // does not catch up; only the next change of row 0, here an untick, ticks transit row 0.
       w.Check16.click();
       w.Check1[0].setValue(1);
       w.Check16.click();
       ASSERT_EQ(ticked(w.Check4), V{});
       w.Check1[0].setValue(0);
     },
     [](ui::Form1& w) { EXPECT_EQ(ticked(w.Check4), V{0}); }},
    {"RegionTicksDisabledRows",
     "华北 ticks its disabled rows and their transit rows",
     [](ui::Form1& w) { w.Check10.click(); },
     [](ui::Form1& w) {
       EXPECT_EQ(ticked(w.Check1), (V{0, 1, 4, 5, 6}));
       EXPECT_EQ(ticked(w.Check4), (V{0, 1, 4, 5, 6}));
       // The region rule sets values rather than clicking, since a click on a disabled row would
       // do nothing.
       EXPECT_FALSE(w.Check1[0].enabled());
     }},
    {"OtherRegionIsHongKongMacau", "其它地区 ticks only 香港/澳门",
     [](ui::Form1& w) { w.Check17.click(); },
     [](ui::Form1& w) { EXPECT_EQ(ticked(w.Check1), V{31}); }},
    {"SelectAllAndBack", "select all and back: transit rows stay ticked",
     [](ui::Form1& w) {
       w.Check18.click();
       // Without this check, the later test for unticked region boxes would also pass if they had
       // never been ticked.
       for (auto b : catalogue::kRegionBoxes)
         ASSERT_TRUE(w.regionBox(b).ticked());
       w.Check18.click();
     },
     [](ui::Form1& w) {
       EXPECT_EQ(ticked(w.Check1), V{});
       for (auto b : catalogue::kRegionBoxes)
         EXPECT_FALSE(w.regionBox(b).ticked());
       EXPECT_EQ(ticked(w.Check4), allRows());
     }},
    {"SelectAllUntickClearsRegions",
     "select all untick after a region tick clears everything",
     [](ui::Form1& w) {
       w.Check12.click();
       w.Check18.click();
       w.Check18.click();
     },
     [](ui::Form1& w) {
       EXPECT_EQ(ticked(w.Check1), V{});
       for (auto b : catalogue::kRegionBoxes)
         EXPECT_FALSE(w.regionBox(b).ticked());
     }},
    {"NoRuleWorksUpwards", "no rule works upwards",
     [](ui::Form1& w) {
       w.Check11.click();
       w.Check1[7].setValue(0);
       w.Check1[7].setValue(1);
     },
     [](ui::Form1& w) {
       EXPECT_TRUE(w.Check11.ticked());
       EXPECT_FALSE(w.Check18.ticked());
     }},
    {"TransitSelectAll", "transit select all touches no map row",
     [](ui::Form1& w) { w.Check5.click(); },
     [](ui::Form1& w) {
       EXPECT_EQ(ticked(w.Check4), allRows());
       EXPECT_EQ(ticked(w.Check1), V{});
       // Unlike sync, this box works both ways: a second click unticks all 32 transit rows.
       w.Check5.click();
       EXPECT_EQ(ticked(w.Check4), V{});
     }},
    {"HeightSwitchKeepsTicks", "the height switch leaves every tick alone",
     [](ui::Form1& w) {
       w.Check1[2].setValue(1);
       w.Check16.click();
       EXPECT_EQ(w.outerHeight(), ui::kTallHeightTwips);
       // Sync is off now, so row 3 gets no transit tick, while row 2 got one before the switch.
       w.Check1[3].setValue(1);
       w.Check16.click();
     },
     [](ui::Form1& w) {
       EXPECT_EQ(w.outerHeight(), ui::kShortHeightTwips);
       EXPECT_EQ(ticked(w.Check1), (V{2, 3}));
       EXPECT_EQ(ticked(w.Check4), V{2}) << "no catch-up when sync returns";
     }},
    {"EditionsSwitchSideBoxes",
     "editions switch the danger and small-road boxes, keeping ticks",
     [](ui::Form1& w) {
       w.Option2.click();
       // The clicks below need enabled boxes; on disabled ones they would leave no tick to keep.
       ASSERT_TRUE(w.Check8.enabled());
       ASSERT_TRUE(w.Check9.enabled());
       w.Check8.click();
       w.Check9.click();
       w.Option1.click();
     },
     [](ui::Form1& w) {
       EXPECT_FALSE(w.Check8.enabled());
       EXPECT_FALSE(w.Check9.enabled());
       EXPECT_TRUE(w.Check8.ticked());
       EXPECT_TRUE(w.Check9.ticked());
       EXPECT_TRUE(w.Option1.selected());
       EXPECT_FALSE(w.Option2.selected());
       w.Option3.click();
       EXPECT_FALSE(w.Check8.enabled());
       EXPECT_FALSE(w.Option1.selected());
     }},
};

// GoogleTest finds this overload through the namespace of RuleCase; without it, a failure would
// print the struct as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.what; }

INSTANTIATE_TEST_SUITE_P(Rules, SelectionRuleTable,
                         ::testing::ValuesIn(kRuleCases), [](const auto& row) {
                           // GoogleTest needs these names to be unique and made of letters, digits
                           // and underscores, so the free text in what cannot serve.
                           return std::string(row.param.name);
                         });

TEST(HelpButton, OneHelpWindowBroughtToTheFront) {
  ProgramFixture f;
  std::vector<ui::HelpWindow::Event> events;
  f.program.help.setObserver(
      [&](ui::HelpWindow::Event e) { events.push_back(e); });
  f.form.Command3.click();
  f.form.Command3.click();
  ASSERT_TRUE(f.program.help.isOpen());
  EXPECT_EQ(events, (std::vector{ui::HelpWindow::Event::Opened,
                                 ui::HelpWindow::Event::Raised}));
  ui::Form2& help = *f.program.help.form();
  EXPECT_EQ(help.Command1.caption(), "确定");
  EXPECT_TRUE(help.Text1.caption().starts_with("Quorvel使用方法：\r\n"));
  EXPECT_TRUE(help.Text1.caption().ends_with("4. OK，完成！退出程序\r\n"));
  help.Command1.click();
  EXPECT_FALSE(f.program.help.isOpen());
  // The main window stays usable throughout; reopening builds it afresh.
  f.form.Check10.click();
  f.form.Command3.click();
  EXPECT_TRUE(f.program.help.isOpen());
  // Opened rather than Raised shows that the confirm button really closed the first window.
  EXPECT_EQ(events.back(), ui::HelpWindow::Event::Opened);
}

TEST(Links, EveryLinkLabelOpensTheHomePage) {
  ProgramFixture f;
  // A caption that is a path shows that the address opened does not come from the label's text.
  f.form.Label3.setCaption("/media/card/NaviOne");
  for (ui::Label* link : {&f.form.Label2, &f.form.Label3, &f.form.Label8}) {
    link->click();
  }
  EXPECT_EQ(f.desktop.openedUrls,
            std::vector<std::string>(3, std::string(ui::kHomePage)));
  EXPECT_TRUE(f.desktop.messages.empty());
}

}  // namespace
}  // namespace quorvel

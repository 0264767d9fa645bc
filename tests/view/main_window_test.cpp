/*
 * Runs the program's model under a real main window and checks that the two stay in step in both
 * directions. Clicks on widgets must change the model, and changes to the model must show on the
 * widgets, with expectWidgetsMirrorModel comparing the two control by control. The file system is
 * the native one, while the desktop is a fake that records opened pages and requests to end, so a
 * test can read them afterwards. The program is started before the window is shown, so each test
 * begins from the start-up state.
 */
#include "view/main_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QTest>
#include <cmath>
#include <memory>

#include "platform/native_file_system.h"
#include "platform/path.h"
#include "program.h"
#include "support/fake_desktop.h"
#include "ui/home_page.h"
#include "ui/window_design.h"
#include "view/help_window_view.h"
#include "view/shown_state.h"

namespace quorvel {
namespace {

// Rounds to the nearest pixel, at 15 twips each: 9870 twips give 658.
int px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

// A MapDir short enough for Label3's one line even where every character is
// drawn a full em wide, as in the window tests built for Windows.
constexpr const char* kShortMapDir = "/card/NaviOne";

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program.start();
    window.show();
    // A fatal failure here makes GoogleTest skip the test body, so no test clicks on a window that
    // never came up.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // ASSERT_NE needs a function returning void, so a missing widget is only recorded as a failure
  // here and null is still returned. A caller that uses the result at once would then crash.
  QWidget* widget(const std::string& name) {
    QWidget* w = window.widget(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // Every widget shows what its model control holds.
  void expectWidgetsMirrorModel() {
    for (const ui::Control* c : form.controls()) {
      QWidget* w = window.widget(c->name());
      // This leaves only the helper, not the calling test, which goes on with its next statement.
      ASSERT_NE(w, nullptr) << c->name();
      if (testing::hasCaption(w)) {
        EXPECT_EQ(testing::shownCaption(w), c->caption()) << c->name();
      }
      EXPECT_EQ(testing::shownMark(w), testing::modelMark(*c)) << c->name();
      EXPECT_EQ(w->isEnabled(), c->enabled()) << c->name();
      // isHidden() tells the widget's own state. isVisible() would also be false for a widget
      // whose parent is hidden, and so would not match the model control's own flag.
      EXPECT_EQ(!w->isHidden(), c->visible()) << c->name();
      EXPECT_EQ(w->toolTip().toStdString(), c->tooltip()) << c->name();
    }
  }

  int clientHeight() const { return window.height(); }

  // The order of these members matters: the program uses the desktop and the file system, and the
  // two views use the program's form and help model. Destruction runs the other way, so the views
  // go first.
  testing::FakeDesktop desktop;
  std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
  Program program{desktop, *fs};
  ui::Form1& form = program.form;
  view::MainWindow window{program.form};
  view::HelpWindowView help{program.help};
};

TEST_F(MainWindowTest, EveryControlSitsWhereItIsDesigned) {
  for (const ui::ControlDesign& d : ui::form1Design().controls) {
    QWidget* w = widget(d.name);
    ASSERT_NE(w, nullptr);
    // A control without a container sits directly in the window. Otherwise its parent is the
    // container's widget, and the place in the design is measured from that parent.
    QWidget* container = d.container.empty() ? &window : widget(d.container);
    EXPECT_EQ(w->parentWidget(), container) << d.name;
    // A line has no height of its own: it is drawn two pixels thick.
    const int height =
        d.kind == ui::ControlKind::kLine ? 2 : px(d.place.height);
    EXPECT_EQ(w->geometry(), QRect(px(d.place.left), px(d.place.top),
                                   px(d.place.width), height))
        << d.name;
  }
}

TEST_F(MainWindowTest, EveryControlShowsItsDesignedFont) {
  for (const ui::ControlDesign& d : ui::form1Design().controls) {
    const QFont font = widget(d.name)->font();
    // QFont gives the family asked for, not the one the system puts in its place, so this holds on
    // machines without the font. value(0) yields an empty string for an empty list, which fails
    // the check without crashing.
    EXPECT_EQ(font.families().value(0), QString::fromUtf8("宋体")) << d.name;
    EXPECT_DOUBLE_EQ(font.pointSizeF(), d.font.points) << d.name;
    EXPECT_EQ(font.bold(), d.font.bold) << d.name;
    EXPECT_EQ(font.underline(), d.font.underline) << d.name;
  }
  EXPECT_TRUE(widget("Label2")->font().underline());
  EXPECT_TRUE(widget("Label3")->font().bold());
  EXPECT_EQ(widget("Label8")->palette().color(QPalette::WindowText),
            QColor(0, 0, 255));
}

TEST_F(MainWindowTest, StartUpStateShowsOnTheWidgets) {
  expectWidgetsMirrorModel();
  EXPECT_EQ(testing::shownCaption(widget("Check1(0)")), "北京 ");
  EXPECT_FALSE(widget("Check1(0)")->isEnabled());
  EXPECT_EQ(testing::shownMark(widget("Check16")), 1);
  for (const char* banner : {"Picture1", "Label9"}) {
    QWidget* w = widget(banner);
    // Qt paints a child widget's window colour only when it fills its own background, so the
    // palette check alone would not show that the colour is seen.
    EXPECT_TRUE(w->autoFillBackground()) << banner;
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(222, 255, 249))
        << banner;
  }
}

TEST_F(MainWindowTest, WindowIsFixedMinimisableAndTitled) {
  EXPECT_EQ(window.windowTitle(), QString("Tarix_Quorvel"));
  EXPECT_FALSE(window.windowIcon().isNull());
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_EQ(window.width(), 9870 / 15);
  // This is 7245 / 15 = 483 pixels; the 315 twips come off the designed height before the
  // conversion.
  EXPECT_EQ(clientHeight(), (7560 - 315) / 15);
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
}

// A user's click, by mouse or by keyboard, runs the model's rule once and
// the widgets show the outcome.
TEST_F(MainWindowTest, ClickOnRegionBoxTicksItsRowsByMouseAndKeyboard) {
  const std::function<void(QWidget*)> clicks[] = {
      [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); },
      [](QWidget* w) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Space);
      },
  };
  // Both rounds use the same form. The second click of a round unticks the box again, so the
  // keyboard round starts from the state the mouse round started from.
  for (const auto& click : clicks) {
    click(widget("Check10"));  // 华北地区
    EXPECT_TRUE(form.Check10.ticked());
    // Check1(0) is disabled at start-up, so its tick can come only through the rule behind
    // Check10, not from a click of its own. Row 2 is left out of the list and must stay clear.
    for (int i : {0, 1, 4, 5, 6}) {
      EXPECT_EQ(testing::shownMark(widget(ui::elementName("Check1", i))), 1);
      EXPECT_EQ(testing::shownMark(widget(ui::elementName("Check4", i))), 1);
    }
    EXPECT_EQ(testing::shownMark(widget("Check1(2)")), 0);
    expectWidgetsMirrorModel();

    click(widget("Check10"));
    EXPECT_FALSE(form.Check10.ticked());
    EXPECT_EQ(testing::shownMark(widget("Check1(0)")), 0);
    expectWidgetsMirrorModel();
  }
}

TEST_F(MainWindowTest, ClickOnDisabledWidgetDoesNothing) {
  for (const char* name : {"Check1(0)", "Check8", "Check6", "Command2"}) {
    QTest::mouseClick(widget(name), Qt::LeftButton);
  }
  EXPECT_FALSE(form.Check1[0].ticked());
  // Ticks on Check1 carry over to the same row of Check4 while the sync box Check16 is on, so the
  // partner row is checked as well.
  EXPECT_FALSE(form.Check4[0].ticked());
  EXPECT_FALSE(form.Check8.ticked());
  EXPECT_FALSE(form.Check6.ticked());
  expectWidgetsMirrorModel();
}

TEST_F(MainWindowTest, ModelChangesShowOnTheWidgets) {
  form.Chk1_On(3, "重庆 99M");
  form.Check1[3].setValue(1);
  EXPECT_TRUE(widget("Check1(3)")->isEnabled());
  EXPECT_EQ(testing::shownCaption(widget("Check1(3)")), "重庆 99M");
  EXPECT_EQ(testing::shownMark(widget("Check1(3)")), 1);
  EXPECT_EQ(testing::shownMark(widget("Check4(3)")), 1);  // sync rule

  // Check8 is enabled while Option2 is selected. Selecting Option1 must both clear Option2 and
  // disable Check8 again.
  form.Option2.select();
  EXPECT_EQ(testing::shownMark(widget("Option2")), 1);
  EXPECT_TRUE(widget("Check8")->isEnabled());
  form.Option1.select();
  EXPECT_EQ(testing::shownMark(widget("Option2")), 0);
  EXPECT_EQ(testing::shownMark(widget("Option1")), 1);
  EXPECT_FALSE(widget("Check8")->isEnabled());

  // A path that fits is shown whole, so the caption can be compared directly with the model's; a
  // shortened one would not match.
  form.Label3.setCaption(kShortMapDir);
  form.Check7.setTooltip("tip");
  expectWidgetsMirrorModel();
}

// MapDir stays on the one line of Label3: a path too long for it gives up
// its middle, keeping its start and the install directory's own name (whole
// while it fits beside the start and "…", however wide), and
// its tooltip and accessible name give it whole. The survey's texts, which
// fit, are shown as they are.
TEST_F(MainWindowTest, MapDirShowsOnOneLineShortenedInTheMiddle) {
  const std::string sep(1, platform::kSeparator);
  const auto path = [&sep](std::initializer_list<std::string> levels) {
    std::string joined;
    for (const std::string& level : levels) {
      // The separator goes before every level but the first, so {"E:", "NaviOne"} becomes "E:",
      // one separator, then "NaviOne".
      joined += (joined.empty() ? "" : sep) + level;
    }
    return joined;
  };
  const std::string longName(80, 'N');
  auto* label = qobject_cast<QLabel*>(widget("Label3"));
  ASSERT_NE(label, nullptr);
  // A last level wider than half the label that still fits beside the start
  // and "…": kept whole.
  std::string wideLast = "W";
  // The width is measured in the label's own font, so the case holds whichever font is in use. The
  // loop stops at the first name wider than 0.6 of the label: with a label of 200 pixels and a W
  // of 10, twelve letters give 120 and are not enough, so it ends with thirteen at 130.
  while (QFontMetricsF(label->font())
             .horizontalAdvance(QString::fromStdString(wideLast)) <=
         0.6 * label->contentsRect().width()) {
    wideLast += 'W';
  }
  const struct {
    const char* what;
    std::string caption;
    std::string start;  // both empty: shown whole
    std::string end;
  } cases[] = {
      {"long ASCII path",
       path({"C:", "Users", "Public", "Documents", "Careland", "Backup2011",
             "NaviOne"}),
       path({"C:", "U"}), sep + "NaviOne"},
      {"long Chinese path",
       path({"E:", "我的导航卡", "凯立德地图数据", "二零一一年秋季高清版",
             "备份资料", "凯立德导航"}),
       path({"E:", "我"}), sep + "凯立德导航"},
      {"last level wider than half the label",
       path({"E:", "我的导航卡", "凯立德地图数据", "二零一一年秋季高清版",
             wideLast}),
       path({"E:", "我"}), sep + wideLast},
      {"last level longer than the label", path({"E:", longName + "end"}),
       "E:" + sep + "NNN", "end"},
      {"path that fits", path({"E:", "NaviOne"}), "", ""},
      {"start-up text", "首先确认凯立德地图所在的位置", "", ""},
      {"wrong directory", "请正确选择凯立德的安装目录！", "", ""},
  };
  // Qt keeps and frees this interface itself, so the test must not delete it.
  QAccessibleInterface* accessible =
      QAccessible::queryAccessibleInterface(label);
  ASSERT_NE(accessible, nullptr);
  for (const auto& c : cases) {
    // All cases go through the same label, one after another. The texts that fit come after
    // shortened ones, so their empty tooltip also proves that the earlier path's tooltip was
    // cleared.
    form.Label3.setCaption(c.caption);
    // Shortening is a matter of display only: the model must still give the whole path, since a
    // path with "…" in it would name no real directory.
    EXPECT_EQ(form.mapDir(), c.caption) << c.what;
    const std::string shown = label->text().toStdString();
    EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(label->text()),
              label->contentsRect().width())
        << c.what << ": " << shown;
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), c.caption)
        << c.what;
    if (c.start.empty()) {
      EXPECT_EQ(shown, c.caption) << c.what;
      EXPECT_EQ(label->toolTip().toStdString(), "") << c.what;
      continue;
    }
    EXPECT_TRUE(shown.starts_with(c.start)) << c.what << ": " << shown;
    EXPECT_TRUE(shown.ends_with(c.end)) << c.what << ": " << shown;
    EXPECT_NE(shown.find("…"), std::string::npos) << c.what << ": " << shown;
    EXPECT_EQ(label->toolTip().toStdString(), c.caption) << c.what;
  }
}

TEST_F(MainWindowTest, PathThatIsNotUtf8IsShownWithoutHarm) {
  // The bytes ff and fe can never occur in UTF-8, and each becomes one replacement character. The
  // "<b>" must stay as typed, which is why the label has to be plain text and not guess at rich
  // text.
  form.Label3.setCaption("/\xff\xfe<b>card&x");
  const auto* label = qobject_cast<QLabel*>(widget("Label3"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->text(), QString::fromUtf8("/\uFFFD\uFFFD<b>card&x"));
}

TEST_F(MainWindowTest, OptionClickSelectsInTheModel) {
  QTest::mouseClick(widget("Option2"), Qt::LeftButton);
  EXPECT_TRUE(form.Option2.selected());
  EXPECT_TRUE(widget("Check9")->isEnabled());
  QTest::mouseClick(widget("Option3"), Qt::LeftButton);
  EXPECT_TRUE(form.Option3.selected());
  EXPECT_FALSE(form.Option2.selected());
  EXPECT_FALSE(widget("Check9")->isEnabled());
  expectWidgetsMirrorModel();
}

TEST_F(MainWindowTest, SyncBoxSwitchesTheHeightAndShowsTheTransitFrame) {
  // The frame keeps its place while only the window's height changes, so one reading serves for
  // both heights.
  const QRect transit = widget("Frame3")->geometry();
  EXPECT_FALSE(window.rect().intersects(transit));  // short: out of view

  QTest::mouseClick(widget("Check16"), Qt::LeftButton);
  EXPECT_FALSE(form.Check16.ticked());
  // The tall form is 9585 / 15 = 639 pixels high, against 483 for the short one.
  EXPECT_EQ(clientHeight(), (9900 - 315) / 15);
  EXPECT_TRUE(window.rect().contains(transit));
  QTest::mouseClick(widget("Check5"), Qt::LeftButton);
  EXPECT_TRUE(form.Check5.ticked());
  // With the sync box off, the Check4 rows are driven from the transit frame; here Check5 ticks
  // row 31.
  EXPECT_EQ(testing::shownMark(widget("Check4(31)")), 1);

  QTest::mouseClick(widget("Check16"), Qt::LeftButton);
  EXPECT_TRUE(form.Check16.ticked());
  EXPECT_EQ(clientHeight(), (7560 - 315) / 15);
  EXPECT_EQ(window.width(), 9870 / 15);
  expectWidgetsMirrorModel();
}

TEST_F(MainWindowTest, HiddenControlsAreNeverShown) {
  // The casts give the list a single element type, the base class both controls share.
  for (ui::Control* c : {static_cast<ui::Control*>(&form.Label6),
                         static_cast<ui::Control*>(&form.Text2)}) {
    c->setCaption("/media/Tarix地图减肥备份");
    // The controls are shown by every route: through the model, then directly on the widget with
    // show() and setVisible(). None of them may bring the widget up.
    c->setVisible(true);
    QWidget* w = widget(c->name());
    w->show();
    w->setVisible(true);
    EXPECT_FALSE(w->isVisible()) << c->name();
  }
  form.Check16.click();  // tall: the frame holding Text2 is in view
  EXPECT_FALSE(widget("Text2")->isVisible());
}

TEST_F(MainWindowTest, LinkLabelsOpenTheHomePage) {
  form.Label3.setCaption(kShortMapDir);
  form.Check16.click();  // Label2 sits in the transit frame
  for (const char* name : {"Label2", "Label3", "Label8"}) {
    EXPECT_EQ(widget(name)->cursor().shape(), Qt::PointingHandCursor) << name;
    QTest::mouseClick(widget(name), Qt::LeftButton);
  }
  // Label1 is not a link. The list below has exactly three entries, so a page opened by this click
  // would fail the comparison.
  QTest::mouseClick(widget("Label1"), Qt::LeftButton);
  const std::string home(ui::kHomePage);
  EXPECT_EQ(desktop.openedUrls, (std::vector<std::string>{home, home, home}));
}

TEST_F(MainWindowTest, ExitButtonAndClosingTheWindowEndTheProgram) {
  // The fake desktop only counts the request to end, so the window is still there to be closed
  // next, and that must add a second request.
  QTest::mouseClick(widget("Command4"), Qt::LeftButton);
  EXPECT_EQ(desktop.endCount, 1);
  window.close();
  EXPECT_EQ(desktop.endCount, 2);
}

TEST_F(MainWindowTest, HelpButtonKeepsOneHelpWindowAndOkClosesIt) {
  QTest::mouseClick(widget("Command3"), Qt::LeftButton);
  QWidget* first = help.window();
  ASSERT_NE(first, nullptr);
  QTest::mouseClick(widget("Command3"), Qt::LeftButton);
  EXPECT_EQ(help.window(), first);
  int open = 0;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // Only visible windows are counted, so one that is closed but not yet deleted does not disturb
    // the result.
    if (top->isVisible() && top->windowTitle() == QString("Quorvel说明"))
      ++open;
  }
  EXPECT_EQ(open, 1);
  // The main window stays usable meanwhile.
  QTest::mouseClick(widget("Check18"), Qt::LeftButton);
  // Had the help window been modal, the click on Check18 would have been blocked and row 31 would
  // have stayed clear.
  EXPECT_TRUE(form.Check1[31].ticked());

  QTest::mouseClick(help.widget("Command1"), Qt::LeftButton);  // 确定
  EXPECT_FALSE(program.help.isOpen());
  EXPECT_EQ(help.window(), nullptr);
}

}  // namespace
}  // namespace quorvel

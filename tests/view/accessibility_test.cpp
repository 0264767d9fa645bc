// What assistive technology learns of the windows: each designed control's
// role, its caption as its name, and its state, read from the real widgets.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "support/install_fixture.h"
#include "support/program_fixtures.h"
#include "ui/window_design.h"
#include "view/help_window_view.h"
#include "view/main_window.h"
#include "view/qt_text.h"

namespace quorvel {
namespace {

using ui::ControlKind;

// The switch has no default, so a compiler that checks enum switches can point at a kind added
// without a role; a value outside the enum gives NoRole.
QAccessible::Role roleOfKind(ControlKind kind) {
  switch (kind) {
    case ControlKind::kCheckBox:
      return QAccessible::CheckBox;
    case ControlKind::kOptionButton:
      return QAccessible::RadioButton;
    case ControlKind::kLabel:
      return QAccessible::StaticText;
    case ControlKind::kButton:
      return QAccessible::Button;
    case ControlKind::kTextBox:
      return QAccessible::EditableText;
    case ControlKind::kFrame:
      return QAccessible::Grouping;
    case ControlKind::kPicture:
      return QAccessible::Border;
    case ControlKind::kLine:
      return QAccessible::Separator;
  }
  return QAccessible::NoRole;
}

// Tells which kinds are announced with their caption as the accessible name. A text box's caption
// is its content and is compared as the accessible value instead; for pictures and lines no
// caption is compared.
bool hasCaption(ControlKind kind) {
  return kind != ControlKind::kTextBox && kind != ControlKind::kPicture &&
         kind != ControlKind::kLine;
}

class AccessibilityTest : public ::testing::Test,
                          public testing::ProgramFixture {
 protected:
  void SetUp() override {
    window.show();
    // A fatal failure here keeps the test body from running against a window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QAccessibleInterface* accessible(const std::string& name) {
    QWidget* w = window.widget(name);
    // A function that returns a value can't use a fatal ASSERT, so an unknown name is recorded as
    // a failure and yields null. Callers dereference the result directly and must pass names the
    // window has.
    EXPECT_NE(w, nullptr) << name;
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
  }

  // Every designed control of a window against what its kind and its model
  // control say.
  void expectDesignAnnounced(
      const ui::WindowDesign& design,
      const std::function<QWidget*(std::string_view)>& widget,
      const std::function<ui::Control*(std::string_view)>& control) {
    for (const ui::ControlDesign& d : design.controls) {
      QWidget* w = widget(d.name);
      // ASSERT leaves only this helper: the remaining controls go unchecked, but the calling test
      // carries on.
      ASSERT_NE(w, nullptr) << d.name;
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
      ASSERT_NE(iface, nullptr) << d.name;
      EXPECT_EQ(iface->role(), roleOfKind(d.kind)) << d.name;
      const ui::Control* c = control(d.name);
      // A widget without a model control is checked for its role alone.
      if (!c) continue;
      if (hasCaption(d.kind)) {
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), c->caption())
            << d.name;
      } else if (d.kind == ControlKind::kTextBox) {
        // Line breaks are dropped from both sides, so a caption of "a\r\nb" and a value of "a\nb"
        // both compare as "ab".
        EXPECT_EQ(iface->text(QAccessible::Value).remove('\n').toStdString(),
                  QString::fromStdString(c->caption())
                      .remove('\r')
                      .remove('\n')
                      .toStdString())
            << d.name;
      }
      EXPECT_EQ(iface->state().disabled, !c->enabled()) << d.name;
      EXPECT_EQ(iface->text(QAccessible::Description).toStdString(),
                c->tooltip())
          << d.name;
    }
  }

  // help takes the address of window, so it is declared after it and destroyed before it. Both use
  // program from the base class, which is constructed before the members.
  view::MainWindow window{program.form};
  view::HelpWindowView help{program.help, &window};
};

TEST_F(AccessibilityTest, EveryDesignedControlAnnouncesItsKindCaptionAndState) {
  expectDesignAnnounced(
      ui::form1Design(),
      [this](std::string_view n) { return window.widget(n); },
      [this](std::string_view n) { return form.find(n); });
  // The start-up rows are disabled and say so.
  EXPECT_TRUE(accessible("Check1(0)")->state().disabled);
  EXPECT_FALSE(accessible("Check10")->state().disabled);

  QTest::mouseClick(window.widget("Command3"), Qt::LeftButton);
  ASSERT_NE(help.window(), nullptr);
  expectDesignAnnounced(
      ui::form2Design(), [this](std::string_view n) { return help.widget(n); },
      [this](std::string_view n) {
        // The help form may be absent; null then makes the helper skip its model comparisons.
        return program.help.form() ? program.help.form()->find(n) : nullptr;
      });
}

TEST_F(AccessibilityTest, OptionsAreRadioButtonsWhoseSelectionTheModelKeeps) {
  // The selection is made in the model, so the loop shows that a model change reaches the widgets'
  // accessible state.
  form.Option2.select();
  for (const char* name : {"Option1", "Option2", "Option3"}) {
    QAccessibleInterface* option = accessible(name);
    EXPECT_EQ(option->role(), QAccessible::RadioButton) << name;
    EXPECT_TRUE(option->state().checkable) << name;
    EXPECT_EQ(option->state().checked, std::string(name) == "Option2") << name;
  }
  // Pressing an option through the bus is a click: the model selects it.
  QAccessibleActionInterface* press = accessible("Option3")->actionInterface();
  ASSERT_NE(press, nullptr);
  press->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(form.Option3.selected());
  EXPECT_FALSE(form.Option2.selected());
  EXPECT_TRUE(accessible("Option3")->state().checked);
  EXPECT_FALSE(accessible("Option2")->state().checked);
}

// A screen reader's toggle of a check box must run the model's rules, not
// just flip the widget: the region box ticks its rows.
TEST_F(AccessibilityTest, ToggleThroughTheBusRunsTheModelsRules) {
  // Each action flips the box once, so the two passes cover both directions: if it starts
  // unticked, the first ticks it and row 0, and the second unticks both.
  for (const QString& action : {QAccessibleActionInterface::toggleAction(),
                                QAccessibleActionInterface::pressAction()}) {
    const bool before = form.Check10.ticked();
    accessible("Check10")->actionInterface()->doAction(action);
    EXPECT_NE(form.Check10.ticked(), before) << action.toStdString();
    EXPECT_EQ(form.Check1[0].ticked(), !before) << action.toStdString();
    EXPECT_EQ(accessible("Check10")->state().checked, !before)
        << action.toStdString();
  }
  // A disabled row ignores it, as it ignores the mouse.
  accessible("Check1(3)")
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_FALSE(form.Check1[3].ticked());
}

// After a survey the tooltips say what the choices free: that is what a
// screen reader hears as each control's description, and what a hover shows.
TEST_F(AccessibilityTest, MeasuredTooltipsAreDescribedAndShownOnHover) {
  const testing::InstallFixture card(
      {testing::dated("NaviOne.dll", "2011-10-20 10:00"),
       testing::file("POI_DATA/POI01.CLD", 1048576 + 524288)});
  desktop.browseAnswers.push_back(card.mapDir());
  QTest::mouseClick(window.widget("Command1"), Qt::LeftButton);
  QTest::mouseClick(window.widget("Check1(0)"), Qt::LeftButton);
  // The one POI file has 1048576 + 524288 = 1572864 bytes, 1.5 times 1048576, hence 1.50M both for
  // its row and for the run. The run's total goes on a new line under the designed tooltip.
  const std::string run =
      ui::form1Design().find("Command2")->tooltip + "\n按当前勾选约可释放1.50M";
  ASSERT_EQ(form.Command2.tooltip(), run);
  EXPECT_EQ(accessible("Check1(0)")->text(QAccessible::Description),
            QString::fromUtf8("勾选可释放约1.50M"));
  EXPECT_EQ(accessible("Command2")->text(QAccessible::Description),
            QString::fromStdString(run));

  QWidget* row = window.widget("Check1(0)");
  const QPoint at = row->rect().center();
  // The event carries the same point in widget and in screen coordinates. Sending it directly
  // skips the usual hover delay, so the tooltip can be checked straight after.
  QHelpEvent hover(QEvent::ToolTip, at, row->mapToGlobal(at));
  QApplication::sendEvent(row, &hover);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QString::fromUtf8("勾选可释放约1.50M"));
  // The tooltip belongs to the application, not to this fixture, so it is hidden before another
  // test runs.
  QToolTip::hideText();
}

}  // namespace
}  // namespace quorvel

/*
 * Checks a help window by driving its model and looking at the Qt window the view builds for it. A
 * test shows or closes the model, or clicks in the window, and then reads both sides: the model's
 * open state and the view's window, which is null once closed. The expected places, captions and
 * fonts come from the form's design data. Closed windows are deleted later by Qt, so the fixture
 * flushes those deletions before it counts windows or ends a test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "ui/form2.h"
#include "ui/window_design.h"
#include "view/help_window_view.h"
#include "view/shown_state.h"

namespace quorvel {
namespace {

// Divides in floating point and rounds to the nearest pixel: 100 twips are 6.67, so 7, where
// integer division would give 6.
int px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

class HelpWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  int openHelpWindows() const {
    // Widgets released with deleteLater stay in the top-level list until their event is delivered,
    // so they are flushed before the count. Hidden windows count too, so one that was only hidden
    // shows up as left over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int open = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowTitle() == QString("Quorvel说明")) ++open;
    }
    return open;
  }

  // The view is built on the model, so the model is declared first and destroyed last.
  ui::HelpWindow model;
  view::HelpWindowView help{model};
};

TEST_F(HelpWindowTest, OpensAsDesignedWithTheFocusInTheUsageText) {
  model.show();
  QWidget* window = help.window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->parentWidget(), nullptr);
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->windowTitle(), QString("Quorvel说明"));
  EXPECT_FALSE(window->windowIcon().isNull());
  EXPECT_EQ(window->minimumSize(), QSize(397, 280));
  EXPECT_EQ(window->maximumSize(), QSize(397, 280));
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);

  for (const ui::ControlDesign& d : ui::form2Design().controls) {
    QWidget* w = help.widget(d.name);
    ASSERT_NE(w, nullptr) << d.name;
    EXPECT_EQ(w->parentWidget(), window) << d.name;
    EXPECT_EQ(w->geometry(), QRect(px(d.place.left), px(d.place.top),
                                   px(d.place.width), px(d.place.height)))
        << d.name;
    EXPECT_EQ(testing::shownCaption(w), d.caption) << d.name;
    EXPECT_DOUBLE_EQ(w->font().pointSizeF(), d.font.points) << d.name;
    EXPECT_EQ(w->font().bold(), d.font.bold) << d.name;
  }
  // This asks for the window's own focus child, which is known even if the platform has not made
  // the window active.
  EXPECT_EQ(window->focusWidget(), help.widget("Text1"));
  for (const char* name : {"Text1", "Text2"}) {
    auto* text = qobject_cast<QPlainTextEdit*>(help.widget(name));
    ASSERT_NE(text, nullptr) << name;
    EXPECT_TRUE(text->isReadOnly()) << name;
  }
}

TEST_F(HelpWindowTest, ShowingTwiceKeepsOneWindow) {
  model.show();
  QWidget* first = help.window();
  model.show();
  EXPECT_EQ(help.window(), first);
  EXPECT_EQ(openHelpWindows(), 1);
}

TEST_F(HelpWindowTest, OkAndTheCloseControlBothCloseTheModelAndTheWindow) {
  const std::function<void()> closers[] = {
      [this] { QTest::mouseClick(help.widget("Command1"), Qt::LeftButton); },
      [this] { help.window()->close(); },
  };
  for (const auto& close : closers) {
    // The previous round closed the window, so each closer gets a new one; the lambdas look their
    // widget up only when called.
    model.show();
    ASSERT_NE(help.window(), nullptr);
    close();
    EXPECT_FALSE(model.isOpen());
    EXPECT_EQ(help.window(), nullptr);
    EXPECT_EQ(openHelpWindows(), 0);
  }
}

TEST_F(HelpWindowTest, ReopenedWindowIsBuiltAfresh) {
  model.show();
  auto* usage = qobject_cast<QPlainTextEdit*>(help.widget("Text1"));
  ASSERT_NE(usage, nullptr);
  model.form()->Text2.setCaption("changed");
  EXPECT_EQ(testing::shownCaption(help.widget("Text2")), "changed");
  model.close();
  model.show();
  const ui::ControlDesign* text2 = ui::form2Design().find("Text2");
  EXPECT_EQ(testing::shownCaption(help.widget("Text2")), text2->caption);
}

// The help window opens centred on the screen the main window is on,
// measured by its frame, title bar included.
TEST(HelpWindowPlace, CentredByItsFrameOnTheMainWindowsScreen) {
  const QList<QScreen*> screens = QGuiApplication::screens();
#ifdef _WIN32
  if (screens.size() < 2) {
    GTEST_SKIP() << "the offscreen platform of the Windows build gives one "
                    "screen: it does not take the two-screen configuration";
  }
#endif
  for (QScreen* screen : screens) {
    ui::HelpWindow model;
    QWidget main;
    main.setFixedSize(300, 200);
    main.move(screen->availableGeometry().topLeft() + QPoint(40, 30));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_EQ(main.screen(), screen) << screen->name().toStdString();
    view::HelpWindowView help(model, &main);
    model.show();
    QWidget* window = help.window();
    ASSERT_NE(window, nullptr);
    // The frame's size is dependable only once the window system has put the window up.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    // Without a title bar, centring by the frame and by the client area would give the same place,
    // and the checks below would prove less.
    EXPECT_GT(frame.height(), window->height()) << "the platform draws a frame";
    // QRect::center() rounds to whole pixels: a span from 0 to 799 has its centre at 399, not
    // 399.5. One pixel of difference is therefore allowed.
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1)
        << screen->name().toStdString();
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1)
        << screen->name().toStdString();
    model.close();
  }
  EXPECT_GE(screens.size(), 2) << "the window tests run on two screens";
}

}  // namespace
}  // namespace quorvel

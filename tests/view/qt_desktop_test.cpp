#include "view/qt_desktop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "platform/native_file_system.h"
#include "program.h"
#include "support/install_fixture.h"
#include "view/help_window_view.h"
#include "view/main_window.h"
#include "view/modal_watchdog.h"

namespace quorvel {
namespace {

using testing::modalWatchdog;

class QtDesktopTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(modalWatchdog().pending(), 0u) << "an expected dialog never came";
    modalWatchdog().reset();
  }
  view::QtDesktop desktop;
};

TEST_F(QtDesktopTest, MessageHasItsTitleIconAndOneChineseOkButton) {
  const struct {
    platform::MessageIcon icon;
    QMessageBox::Icon shown;
  } cases[] = {{platform::MessageIcon::None, QMessageBox::NoIcon},
               {platform::MessageIcon::Warning, QMessageBox::Warning}};
  for (const auto& c : cases) {
    modalWatchdog().expectModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), QString("Quorvel"));
      EXPECT_EQ(box->text(), QString("你取消了选择目录.. <b>/x</b>"));
      EXPECT_EQ(box->textFormat(), Qt::PlainText);
      EXPECT_EQ(box->icon(), c.shown);
      ASSERT_EQ(box->buttons().size(), 1);
      EXPECT_EQ(box->buttons().front()->text(), QString("确定"));
      box->buttons().front()->click();
    });
    desktop.showMessage("你取消了选择目录.. <b>/x</b>", "Quorvel", c.icon);
  }
}

TEST_F(QtDesktopTest, ProgramDirectoryIsTheExecutablesDirectory) {
  EXPECT_EQ(desktop.programDirectory(),
            testing::utf8(testing::executableFile().parent_path()));
}

TEST_F(QtDesktopTest, BusyShowsTheWaitCursorUntilDone) {
  desktop.setBusy(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  desktop.setBusy(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtDesktopTest, ClosingTheMainWindowEndsTheProgramAndClosesHelp) {
  auto fs = platform::makeNativeFileSystem();
  Program program(desktop, *fs);
  view::MainWindow window(program.form);
  view::HelpWindowView help(program.help);
  desktop.setMainWindow(&window);
  program.start();
  window.show();
  QTest::mouseClick(window.widget("Command3"), Qt::LeftButton);
  ASSERT_NE(help.window(), nullptr);

  window.close();
  EXPECT_TRUE(desktop.ending());
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(program.help.isOpen());
  EXPECT_EQ(help.window(), nullptr);
  // Nothing asks the user anything once the program is ending.
  desktop.showMessage("late", "Quorvel", platform::MessageIcon::None);
  EXPECT_EQ(desktop.browseDirectory("请选择一个目录."), "");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace quorvel

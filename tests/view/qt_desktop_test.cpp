/*
 * Drives view::QtDesktop through real Qt widgets: message boxes, the program's directory, the wait
 * cursor and the end of the program. A test that expects a box first queues a callback with
 * modalWatchdog(), then calls showMessage; the callback inspects the box and clicks it closed. The
 * last test ties a whole Program and its windows to the same desktop and closes the main window.
 */
#include "view/qt_desktop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "platform/native_file_system.h"
#include "platform/path.h"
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
    // A callback still pending never ran, so its expectations were never checked; without this
    // count such a test would pass.
    EXPECT_EQ(modalWatchdog().pending(), 0u) << "an expected dialog never came";
    // The watchdog is shared between tests, so a leftover callback could answer the next test's
    // dialog.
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
      // Zero-width spaces (U+200B) are invisible places to break a line, so they are dropped
      // before comparing.
      EXPECT_EQ(QString(box->text()).remove(QChar(0x200B)),
                QString("你取消了选择目录.. <b>/x</b>"));
      // Plain text keeps the <b> in the message as typed instead of reading it as markup.
      EXPECT_EQ(box->textFormat(), Qt::PlainText);
      EXPECT_EQ(box->icon(), c.shown);
      ASSERT_EQ(box->buttons().size(), 1);
      EXPECT_EQ(box->buttons().front()->text(), QString("确定"));
      box->buttons().front()->click();
    });
    desktop.showMessage("你取消了选择目录.. <b>/x</b>", "Quorvel", c.icon);
  }
}

// A summary naming a backup directory of some 300 characters: the box
// breaks the path at its separators so that every line fits the text's
// width, and Ctrl+C copies the summary exactly.
TEST_F(QtDesktopTest, LongPathWrapsAtItsSeparatorsAndCopiesWhole) {
  std::string path;
  for (int level = 0; level < 15; ++level) {
    path += platform::kSeparator;
    path += "Navigation_Card_" + std::to_string(level);
  }
  path += platform::kSeparator;
  path += "Tarix地图减肥备份";
  // size() counts bytes: levels 0 to 9 give 18 each, 10 to 14 give 19, and the last name with its
  // separator 24, so 180 + 95 + 24 = 299.
  ASSERT_GT(path.size(), 250u);
  const std::string summary =
      "减肥修改完成后约有1,234.50M，减肥处理的文件已经移动到" + path +
      "目录下！";
  modalWatchdog().expectModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wordWrap());
    // Lays the text out again at the label's width with ample height; a piece that cannot break
    // would come out wider than the label.
    const QRect needed = label->fontMetrics().boundingRect(
        QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, label->text());
    EXPECT_LE(needed.width(), label->width());
    EXPECT_LE(needed.height(), label->height());
    EXPECT_GT(needed.height(), 3 * label->fontMetrics().height());
    // Emptied first, so that only this key press can supply the text compared below.
    QApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), summary);
    box->buttons().front()->click();
  });
  desktop.showMessage(summary, "Quorvel", platform::MessageIcon::None);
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
  // Null means no override cursor is left on Qt's stack, so the one setBusy(true) pushed is gone.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtDesktopTest, ClosingTheMainWindowEndsTheProgramAndClosesHelp) {
  auto fs = platform::makeNativeFileSystem();
  Program program(desktop, *fs);
  // The views are built on parts of program, so they are declared after it and destroyed before
  // it.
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
  // Objects given to deleteLater wait for an event loop; this deletes them now, while program and
  // desktop still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace quorvel

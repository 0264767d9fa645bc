#include "view/qt_desktop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/native_file_system.h"
#include "program.h"
#include "support/install_fixture.h"
#include "support/mounts.h"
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

TEST(DirectoryBytes, DropsTrailingSeparatorsButKeepsARoot) {
  const struct {
    const char* chosen;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"/", "/"},
      {"/media/card", "/media/card"},
      {"/media/card/", "/media/card"},
      {"/media/card//", "/media/card"},
      {"/media/卡/NaviOne", "/media/卡/NaviOne"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(view::directoryBytes(QString::fromUtf8(c.chosen)), c.expected)
        << c.chosen;
  }
}

TEST_F(QtDesktopTest, FolderDialogShowsThePromptAndGivesTheChoice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  modalWatchdog().expectModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QString("请选择一个目录."));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(dialog->labelText(QFileDialog::Reject), QString("取消"));
    dialog->setDirectory(dir.path());
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept
  });
  EXPECT_EQ(desktop.browseDirectory("请选择一个目录."),
            QFile::encodeName(QDir(dir.path()).absolutePath()).toStdString());

  modalWatchdog().expectModal([](QWidget* modal) {
    ASSERT_NE(qobject_cast<QFileDialog*>(modal), nullptr);
    static_cast<QDialog*>(modal)->reject();
  });
  EXPECT_EQ(desktop.browseDirectory("请选择一个目录."), "");
}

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

// Stands in for the browser: Qt hands it the address instead.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.push_back(url); }
};

TEST_F(QtDesktopTest, OpenUrlHandsTheAddressToTheDesktop) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler("https", &catcher, "open");
  desktop.openUrl("https://www.example.com/");
  QDesktopServices::unsetUrlHandler("https");
  EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl("https://www.example.com/")});
}

// The executable's directory as its bytes, also under a name that is not
// UTF-8 (a GBK-named folder on the card): this test runs itself again from
// such a folder.
TEST_F(QtDesktopTest, ProgramDirectoryIsTheExecutablesDirectoryAsBytes) {
  if (const char* expected = std::getenv("QUORVEL_EXPECTED_PROGRAM_DIR")) {
    EXPECT_EQ(desktop.programDirectory(), expected);
    return;
  }
  EXPECT_EQ(
      desktop.programDirectory(),
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());

  testing::TempDir temp;
  const std::filesystem::path gbk = temp.path() / "\xb5\xd8\xcd\xbc";
  std::filesystem::create_directory(gbk);
  const std::filesystem::path self =
      std::filesystem::read_symlink("/proc/self/exe");
  std::error_code ec;
  std::filesystem::create_hard_link(self, gbk / "view_tests", ec);
  if (ec) std::filesystem::copy_file(self, gbk / "view_tests");
  setenv("QUORVEL_EXPECTED_PROGRAM_DIR", gbk.c_str(), 1);
  std::string output;
  const int status = testing::runProgram(
      {(gbk / "view_tests").string(),
       "--gtest_filter=QtDesktopTest.ProgramDirectoryIsTheExecutablesDirectory"
       "AsBytes"},
      &output);
  unsetenv("QUORVEL_EXPECTED_PROGRAM_DIR");
  EXPECT_EQ(status, 0) << output;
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

#include "qt_desktop_test.moc"

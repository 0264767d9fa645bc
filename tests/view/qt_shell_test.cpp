// The desktop services that Qt itself provides where there is no Windows
// shell: its folder dialog and its hand-over of web addresses; and the
// program's directory as the bytes a POSIX system has.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/install_fixture.h"
#include "support/posix/mounts.h"
#include "view/modal_watchdog.h"
#include "view/qt_desktop.h"

namespace quorvel {
namespace {

using testing::modalWatchdog;

class QtShellTest : public ::testing::Test {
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

TEST_F(QtShellTest, FolderDialogShowsThePromptAndGivesTheChoice) {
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
            QDir(dir.path()).absolutePath().toUtf8().toStdString());

  modalWatchdog().expectModal([](QWidget* modal) {
    ASSERT_NE(qobject_cast<QFileDialog*>(modal), nullptr);
    static_cast<QDialog*>(modal)->reject();
  });
  EXPECT_EQ(desktop.browseDirectory("请选择一个目录."), "");
}

// Stands in for the browser: Qt hands it the address instead.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.push_back(url); }
};

TEST_F(QtShellTest, OpenUrlHandsTheAddressToTheDesktop) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler("https", &catcher, "open");
  desktop.openUrl("https://www.example.com/");
  QDesktopServices::unsetUrlHandler("https");
  EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl("https://www.example.com/")});
}

// The executable's directory as its bytes, also under a name that is not
// UTF-8 (a GBK-named folder on the card): this test runs itself again from
// such a folder.
TEST_F(QtShellTest, ProgramDirectoryIsTheExecutablesDirectoryAsBytes) {
  if (const char* expected = std::getenv("QUORVEL_EXPECTED_PROGRAM_DIR")) {
    EXPECT_EQ(desktop.programDirectory(), expected);
    return;
  }
  EXPECT_EQ(desktop.programDirectory(),
            QCoreApplication::applicationDirPath().toUtf8().toStdString());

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
       "--gtest_filter=QtShellTest.ProgramDirectoryIsTheExecutablesDirectory"
       "AsBytes"},
      &output);
  unsetenv("QUORVEL_EXPECTED_PROGRAM_DIR");
  EXPECT_EQ(status, 0) << output;
}

}  // namespace
}  // namespace quorvel

#include "qt_shell_test.moc"

// The desktop services that Qt itself provides where there is no Windows
// shell: its folder dialog and its hand-over of web addresses.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QUrl>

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

}  // namespace
}  // namespace quorvel

#include "qt_shell_test.moc"

// Nothing is stored between runs: the folder dialog and the help window,
// driven in a child process whose home and configuration directories are
// fresh and empty, leave them empty.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/native_file_system.h"
#include "program.h"
#include "view/help_window_view.h"
#include "view/main_window.h"
#include "view/modal_watchdog.h"
#include "view/qt_desktop.h"

namespace quorvel {
namespace {

using testing::modalWatchdog;

std::string entriesOf(const QString& dir) {
  return QDir(dir)
      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                 QDir::NoDotAndDotDot)
      .join(' ')
      .toStdString();
}

// The real desktop services, but the survey's messages go unshown.
class QuietDesktop : public view::QtDesktop {
 public:
  void showMessage(std::string_view, std::string_view,
                   platform::MessageIcon) override {}
};

// The clicks, run only as the child of the test below.
TEST(NothingStored, DISABLED_ClicksInAFreshHome) {
  QTemporaryDir card;  // outside the home
  ASSERT_TRUE(card.isValid());
  QuietDesktop desktop;
  std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
  Program program(desktop, *fs);
  view::MainWindow window(program.form);
  view::HelpWindowView help(program.help, &window);
  desktop.setMainWindow(&window);
  program.start();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // Twice through the dialog: a choice, then a cancel. Each time it starts
  // from the home directory, not from where the last one ended.
  for (bool choose : {true, false}) {
    modalWatchdog().expectModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->directory().absolutePath(), QDir::homePath());
      if (choose) {
        dialog->setDirectory(card.path());
        static_cast<QDialog*>(dialog)->accept();
      } else {
        dialog->reject();
      }
    });
    QTest::mouseClick(window.widget("Command1"), Qt::LeftButton);
    EXPECT_EQ(modalWatchdog().pending(), 0u);
  }

  QTest::mouseClick(window.widget("Command3"), Qt::LeftButton);
  ASSERT_NE(help.window(), nullptr);
  QTest::mouseClick(help.widget("Command1"), Qt::LeftButton);
  QTest::mouseClick(window.widget("Command4"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(NothingStored, FolderDialogAndHelpWindowLeaveHomeAndConfigEmpty) {
  QTemporaryDir home, config;
  ASSERT_TRUE(home.isValid() && config.isValid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("XDG_CONFIG_HOME", config.path());
  env.remove("XDG_CACHE_HOME");
  env.remove("XDG_DATA_HOME");
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests",
               "--gtest_filter=NothingStored.DISABLED_ClicksInAFreshHome"});
  ASSERT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0);
  EXPECT_EQ(entriesOf(home.path()), "");
  EXPECT_EQ(entriesOf(config.path()), "");
}

}  // namespace
}  // namespace quorvel

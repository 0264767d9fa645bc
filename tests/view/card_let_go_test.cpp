// The run lets go of the card before it tells the user how it ended: while
// its last message box is still open, the card can be unmounted.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/native_file_system.h"
#include "program.h"
#include "support/install_fixture.h"
#include "support/posix/mounts.h"
#include "view/main_window.h"
#include "view/modal_watchdog.h"
#include "view/qt_desktop.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::modalWatchdog;

// The real desktop with its real message boxes; only the folder dialog is
// answered with the card's install directory, and no browser is started.
class CardDesktop : public view::QtDesktop {
 public:
  explicit CardDesktop(std::string mapDir) : mapDir_(std::move(mapDir)) {}
  std::string browseDirectory(std::string_view) override { return mapDir_; }
  void openUrl(std::string_view url) override { opened.emplace_back(url); }

  std::vector<std::string> opened;

 private:
  std::string mapDir_;
};

const std::vector<testing::Entry> kInstall = {
    testing::dated("NaviOne.dll", "2011-10-20 10:00"),
    testing::withContent("POI_DATA/POI01.cld", "poi")};

TEST(CardLetGo, TheCardCanBeUnmountedWhileTheRunsLastMessageIsOpen) {
  const struct {
    const char* name;
    // Done on the card between the survey and the run.
    std::function<void(const fs::path& card)> between;
    // The start of the message the run ends with.
    std::string message;
    bool moved;
  } cases[] = {
      {"the summary", [](const fs::path&) {}, "减肥修改完成后约有", true},
      {"the surveyed directory moved away, another in its place",
       [](const fs::path& card) {
         fs::rename(card / "NaviOne", card / "NaviOne.old");
         testing::build(card / "NaviOne", kInstall);
       },
       "地图目录在选择之后已被更改或移走！", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Tmpfs card("8m");
    if (!card.mounted()) GTEST_SKIP() << card.whyNot();
    testing::build(fs::path(card.dir()) / "NaviOne", kInstall);

    CardDesktop desktop(card.dir() + "/NaviOne");
    auto fileSystem = platform::makeNativeFileSystem();
    Program program(desktop, *fileSystem);
    view::MainWindow window(program.form);
    desktop.setMainWindow(&window);
    program.start();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(window.widget("Command1"), Qt::LeftButton);
    ASSERT_TRUE(program.form.Command2.enabled());
    // The survey holds the card until the run: a mount that could be taken
    // away now would prove nothing below.
    ASSERT_NE(umount2(card.dir().c_str(), 0), 0);
    ASSERT_EQ(errno, EBUSY);
    c.between(card.dir());
    QTest::mouseClick(window.widget("Check1(0)"), Qt::LeftButton);

    bool shown = false;
    int unmountError = -1;
    modalWatchdog().expectModal([&](QWidget* modal) {
      shown = true;
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box) {
        const QString text = QString(box->text()).remove(QChar(0x200B));
        EXPECT_TRUE(text.startsWith(QString::fromStdString(c.message)))
            << text.toStdString();
      } else {
        ADD_FAILURE() << "not a message box";
      }
      EXPECT_EQ(fs::exists(fs::path(card.dir()) /
                           "Tarix地图减肥备份/POI_DATA/POI01.cld"),
                c.moved);
      unmountError = umount2(card.dir().c_str(), 0) == 0 ? 0 : errno;
      if (box) {
        box->buttons().front()->click();
      } else {
        modal->close();
      }
    });
    QTest::mouseClick(window.widget("Command2"), Qt::LeftButton);

    EXPECT_TRUE(shown);
    EXPECT_EQ(modalWatchdog().pending(), 0u);
    modalWatchdog().reset();
    EXPECT_EQ(unmountError, 0) << std::strerror(unmountError);
    EXPECT_FALSE(program.form.Command2.enabled());
  }
}

}  // namespace
}  // namespace quorvel

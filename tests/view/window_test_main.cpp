// The window tests run real widgets headless, on the offscreen platform
// unless another one is asked for.
#include <gtest/gtest.h>

#include <QApplication>

#include "view/modal_watchdog.h"
#include "view/qt_translations.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  quorvel::view::installChineseQtTranslations(app);
  quorvel::testing::ModalWatchdog watchdog;
  return RUN_ALL_TESTS();
}

// The window tests run real widgets headless, on the offscreen platform
// unless another one is asked for.
#include <gtest/gtest.h>

#include <QApplication>

#include "view/modal_watchdog.h"
#include "view/no_saved_state.h"
#include "view/qt_translations.h"

namespace {

QtMessageHandler qtHandler = nullptr;

// The offscreen platform tells of every window feature it lacks; that is
// noise here.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context,
                    const QString& message) {
  if (message.startsWith(QStringLiteral("This plugin does not support"))) {
    return;
  }
  qtHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  qtHandler = qInstallMessageHandler(quietOffscreen);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  quorvel::view::installChineseQtTranslations(app);
  quorvel::view::keepNoSettings();
  quorvel::testing::ModalWatchdog watchdog;
  return RUN_ALL_TESTS();
}

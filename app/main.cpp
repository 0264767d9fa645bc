#include <QApplication>

#include "platform/native_file_system.h"
#include "program.h"
#include "view/help_window_view.h"
#include "view/main_window.h"
#include "view/qt_desktop.h"
#include "view/qt_text.h"
#include "view/qt_translations.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(
      quorvel::view::toQString(quorvel::ui::kProgramName));
  quorvel::view::installChineseQtTranslations(app);

  auto fileSystem = quorvel::platform::makeNativeFileSystem();
  quorvel::view::QtDesktop desktop;
  quorvel::Program program(desktop, *fileSystem);

  quorvel::view::MainWindow window(program.form);
  quorvel::view::HelpWindowView help(program.help);
  desktop.setMainWindow(&window);

  // Form_Load runs before the window is first shown.
  program.start();
  if (desktop.ending()) return 0;
  window.centreOnScreen();
  window.show();
  const int status = app.exec();
  // A help window closed on the way out is freed before the models go.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return status;
}

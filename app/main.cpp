#include <QApplication>

#include "platform/native_file_system.h"
#include "program.h"
#include "view/card_work.h"
#include "view/help_window_view.h"
#include "view/main_window.h"
#include "view/no_saved_state.h"
#include "view/qt_desktop.h"
#include "view/qt_text.h"
#include "view/qt_translations.h"

int main(int, char* argv[]) {
  // Quorvel takes no command line: Qt sees none of the user's arguments, so
  // none of its own options (-reverse, -style, -platform ...) can change the
  // window. QT_QPA_PLATFORM still chooses the platform.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  QApplication::setApplicationName(
      quorvel::view::toQString(quorvel::ui::kProgramName));
  // The desktop entry's name: desktops match the window to its menu entry
  // and icon by it.
  QGuiApplication::setDesktopFileName(QStringLiteral(QUORVEL_APP_ID));
  quorvel::view::keepNoSettings();
  quorvel::view::installChineseQtTranslations(app);

  // The card's work runs off the window's thread (view/card_thread.h); all
  // of it outlives the program, whose held directories are let go through
  // it.
  auto card = quorvel::platform::makeNativeFileSystem();
  quorvel::view::CardWork cardWork(*card);
  quorvel::view::WorkProgress& progress = cardWork.progress();
  quorvel::view::QtDesktop desktop;
  desktop.setProgress(&progress);
  quorvel::Program program(desktop, cardWork.fileSystem());
  program.watch = {
      .surveyClicked = [&progress] { progress.surveyClicked(); },
      .runClicked =
          [&progress](std::size_t moves) { progress.runClicked(moves); },
      .clickDone = [&progress] { progress.clickDone(); },
  };

  quorvel::view::MainWindow window(program.form);
  quorvel::view::HelpWindowView help(program.help, &window);
  desktop.setMainWindow(&window);
  progress.setWindow(&window);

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

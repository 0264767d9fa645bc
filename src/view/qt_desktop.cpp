#include "view/qt_desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include "view/desktop_shell.h"
#include "view/message_box.h"
#include "view/qt_text.h"

#ifdef __linux__
#include <unistd.h>

#include <climits>
#endif

namespace quorvel::view {

std::string directoryBytes(const QString& path) {
  if (path.isEmpty()) return {};
  QString clean = QDir::toNativeSeparators(path);
  const QString separator = QDir::separator();
  while (clean.size() > 1 && clean.endsWith(separator) &&
         !QDir(clean).isRoot()) {
    clean.chop(1);
  }
  // UTF-8 on every platform, as the core reads paths: never the local 8-bit
  // encoding, which is the ANSI code page on Windows.
  return toBytes(clean.toUtf8());
}

std::string QtDesktop::browseDirectory(std::string_view prompt) {
  if (ending_) return {};
  return directoryBytes(chooseDirectory(mainWindow_, toQString(prompt)));
}

void QtDesktop::showMessage(std::string_view text, std::string_view title,
                            platform::MessageIcon icon) {
  if (ending_) return;
  MessageBox box(icon == platform::MessageIcon::Warning ? QMessageBox::Warning
                                                        : QMessageBox::NoIcon,
                 toQString(title), toQString(text), mainWindow_);
  box.exec();
}

void QtDesktop::openUrl(std::string_view url) {
  openInBrowser(mainWindow_, toQString(url));
}

void QtDesktop::endProgram() {
  if (ending_) return;
  ending_ = true;
  QApplication::closeAllWindows();
  QCoreApplication::exit(0);
}

std::string QtDesktop::programDirectory() {
#ifdef __linux__
  // The bytes the system has: Qt would turn a name that is not UTF-8 into
  // U+FFFD, naming another directory or none.
  std::string exe(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
  if (n > 0 && std::size_t(n) < exe.size()) {
    exe.resize(std::size_t(n));
    const auto slash = exe.rfind('/');
    if (slash != std::string::npos)
      return slash == 0 ? "/" : exe.substr(0, slash);
  }
#endif
  // UTF-8, as the core reads paths: never the local 8-bit encoding, which is
  // the ANSI code page on Windows.
  return toBytes(
      QDir::toNativeSeparators(QCoreApplication::applicationDirPath())
          .toUtf8());
}

void QtDesktop::setBusy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Show the cursor and the window's present state before the long work.
    // Painting at once, not running the event loop: no other event (a close
    // request among them) may be handled before this handler ends.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible()) window->repaint();
    }
    if (progress_) progress_->busyBegins();
  } else {
    if (progress_) progress_->busyEnds();
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace quorvel::view

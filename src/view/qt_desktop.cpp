#include "view/qt_desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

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
  return toBytes(QFile::encodeName(clean));
}

std::string QtDesktop::browseDirectory(std::string_view prompt) {
  if (ending_) return {};
  // Always from the home directory: Qt would otherwise start where the last
  // dialog of this run ended, and nothing remembers the last choice.
  const QString chosen = QFileDialog::getExistingDirectory(
      mainWindow_, toQString(prompt), QDir::homePath(),
      QFileDialog::ShowDirsOnly);
  return directoryBytes(chosen);
}

void QtDesktop::showMessage(std::string_view text, std::string_view title,
                            platform::MessageIcon icon) {
  if (ending_) return;
  QMessageBox box(icon == platform::MessageIcon::Warning ? QMessageBox::Warning
                                                         : QMessageBox::NoIcon,
                  toQString(title), toQString(text), QMessageBox::Ok,
                  mainWindow_);
  // Texts may carry a path from the card: never read them as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void QtDesktop::openUrl(std::string_view url) {
  QDesktopServices::openUrl(QUrl(toQString(url)));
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
  return toBytes(QFile::encodeName(
      QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));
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
  } else {
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace quorvel::view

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

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QUrl>

#include "view/desktop_shell.h"

namespace quorvel::view {

QString chooseDirectory(QWidget* owner, const QString& prompt) {
  // Always from the home directory: Qt would otherwise start where the last
  // dialog of this run ended, and nothing remembers the last choice.
  return QFileDialog::getExistingDirectory(owner, prompt, QDir::homePath(),
                                           QFileDialog::ShowDirsOnly);
}

void openInBrowser(QWidget*, const QString& url) {
  QDesktopServices::openUrl(QUrl(url));
}

}  // namespace quorvel::view

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include "view/desktop_shell.h"

namespace quorvel::view {

QString chooseDirectory(QWidget* owner, const QString& prompt) {
  return QFileDialog::getExistingDirectory(owner, prompt, QString(),
                                           QFileDialog::ShowDirsOnly);
}

void openInBrowser(QWidget*, const QString& url) {
  QDesktopServices::openUrl(QUrl(url));
}

}  // namespace quorvel::view

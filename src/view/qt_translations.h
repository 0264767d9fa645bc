#pragma once

#include <QCoreApplication>

namespace quorvel::view {

// Qt's own texts (the OK button, the folder dialog) in Chinese, whatever the
// locale: the window speaks Chinese everywhere else too. They are built into
// the program. Returns whether they could be installed.
bool installChineseQtTranslations(QCoreApplication& app);

}  // namespace quorvel::view

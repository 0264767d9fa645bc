/*
 * Loads the built-in Chinese texts into a translator owned by app, which is deleted again if
 * loading fails.
 */
#include "view/qt_translations.h"

#include <QTranslator>

namespace quorvel::view {

bool installChineseQtTranslations(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral(":/translations/qtbase_zh_CN.qm"))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace quorvel::view

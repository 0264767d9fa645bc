#include "view/no_saved_state.h"

#include <QCoreApplication>
#include <QSettings>

namespace quorvel::view {

void keepNoSettings() {
  // The program's own file is not a directory, so no settings file can be
  // made under it, not by root either, and none is there to be read. The
  // user-scope settings of every format point there; the INI format, which
  // is a file on every platform, becomes the default, so that not even the
  // Windows registry is written.
  const QString nowhere = QCoreApplication::applicationFilePath();
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
}

}  // namespace quorvel::view

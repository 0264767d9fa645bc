#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <string>
#include <string_view>

#include "ui/controls.h"
#include "ui/window_design.h"

namespace quorvel::view {

// The model's texts are UTF-8 bytes; a path from the card may not be valid
// UTF-8, and decoding replaces what is not with U+FFFD.
inline QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toBytes(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QColor toQColor(ui::Rgb rgb) {
  return QColor(rgb.red, rgb.green, rgb.blue);
}

// Asks for 宋体 under both of its names, then for the CJK fonts that Windows
// ships where SimSun is not installed, then for the Song/Ming fonts that
// Linux distributions ship, so that Latin letters too keep a Song font's
// half-width metrics instead of falling back to a wider sans serif.
inline QFont toQFont(const ui::FontDesign& design) {
  QFont font;
  const QString family = toQString(design.family);
  QStringList families{family};
  if (family == QStringLiteral("宋体")) {
    families << QStringLiteral("SimSun") << QStringLiteral("NSimSun")
             << QStringLiteral("Microsoft YaHei")
             << QStringLiteral("AR PL UMing CN")
             << QStringLiteral("Noto Serif CJK SC");
  }
  font.setFamilies(families);
  font.setPointSizeF(design.points);
  font.setBold(design.bold);
  font.setUnderline(design.underline);
  return font;
}

}  // namespace quorvel::view

#pragma once

#include <QIcon>

class QPainter;

namespace quorvel::view {

// The program's own icons, drawn here so no image file needs shipping.
QIcon mainWindowIcon();
QIcon helpWindowIcon();

// The icons are drawn on a grid of this many units square.
inline constexpr int kIconGrid = 64;

// Paints the main window's icon on a kIconGrid square, for the window and
// for the icon files the desktop's menu shows.
void paintMainIcon(QPainter& painter);

}  // namespace quorvel::view

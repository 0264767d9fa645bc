/*
 * Draws the program's two icons with QPainter. Each paint function works in the 64-unit grid of
 * kIconGrid, and iconOf runs it once per entry of kSizes on a painter scaled to that pixel size,
 * so one drawing serves them all. paintMainIcon stands outside the unnamed namespace because the
 * header offers it to other callers too.
 */
#include "view/app_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quorvel::view {
namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64};

// A round blue sign with a question mark.
void paintHelpIcon(QPainter& p) {
  p.setPen(QPen(QColor(20, 60, 140), 3));
  p.setBrush(QColor(60, 120, 210));
  p.drawEllipse(QRectF(4, 4, 56, 56));

  p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPainterPath hook;
  hook.moveTo(22, 24);
  hook.cubicTo(22, 10, 44, 10, 44, 23);
  hook.cubicTo(44, 32, 32, 32, 32, 40);
  p.drawPath(hook);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(27, 45, 10, 10));
}

QIcon iconOf(void (*paint)(QPainter&)) {
  QIcon icon;
  for (int size : kSizes) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Grid units to pixels: 16 / 64 gives 0.25, where integer division would give 0 and draw
    // nothing.
    p.scale(size / double(kIconGrid), size / double(kIconGrid));
    paint(p);
    // The painter has to finish before the pixmap is copied into the icon.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

// A storage card with a downward arrow: data moved off the card.
void paintMainIcon(QPainter& p) {
  QPainterPath card;
  card.moveTo(14, 4);
  card.lineTo(42, 4);
  card.lineTo(54, 16);
  card.lineTo(54, 60);
  card.lineTo(14, 60);
  card.closeSubpath();
  p.setPen(QPen(QColor(20, 90, 80), 3));
  p.setBrush(QColor(222, 255, 249));
  p.drawPath(card);

  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 90, 80));
  // Three bars, at x = 22, 30 and 38; the next, 46, is past the limit.
  for (int x = 22; x <= 42; x += 8) p.drawRect(x, 8, 4, 10);

  p.setBrush(QColor(230, 110, 30));
  QPainterPath arrow;
  arrow.moveTo(28, 24);
  arrow.lineTo(40, 24);
  arrow.lineTo(40, 38);
  arrow.lineTo(48, 38);
  arrow.lineTo(34, 54);
  arrow.lineTo(20, 38);
  arrow.lineTo(28, 38);
  arrow.closeSubpath();
  p.drawPath(arrow);
}

QIcon mainWindowIcon() { return iconOf(paintMainIcon); }
QIcon helpWindowIcon() { return iconOf(paintHelpIcon); }

}  // namespace quorvel::view

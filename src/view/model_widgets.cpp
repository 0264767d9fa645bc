/*
 * Widgets that pass a click to a handler and leave their own state alone. The buttons override
 * nextCheckState(), which Qt calls on a click and whose base version would change the check mark;
 * here the mark waits for the model. Without a handler, a click changes nothing.
 */
#include "view/model_widgets.h"

#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace quorvel::view {

void ModelCheckBox::nextCheckState() {
  if (handler_) handler_();
}

bool ModelCheckBox::hitButton(const QPoint& pos) const {
  return rect().contains(pos);
}

void ModelCheckBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  // The style draws the indicator alone; with the caption left in, it would appear twice, once
  // unwrapped.
  option.text.clear();
  painter.drawControl(QStyle::CE_CheckBox, option);
  QRect textRect =
      style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
  textRect.setRight(rect().right());
  style()->drawItemText(
      &painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
      option.palette, isEnabled(), caption, QPalette::WindowText);
}

ModelOptionButton::ModelOptionButton(QWidget* parent) : QRadioButton(parent) {
  // The model keeps the group exclusive; Qt's own exclusivity would refuse
  // to clear the selected button when the model clears it.
  setAutoExclusive(false);
}

void ModelOptionButton::nextCheckState() {
  if (handler_) handler_();
}

bool ModelOptionButton::hitButton(const QPoint& pos) const {
  return rect().contains(pos);
}

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Accepting the press makes the label receive the matching release, even one outside it, which
    // is why the release tests its position.
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton &&
      rect().contains(event->position().toPoint())) {
    event->accept();
    if (handler_) handler_();
    return;
  }
  QLabel::mouseReleaseEvent(event);
}

}  // namespace quorvel::view

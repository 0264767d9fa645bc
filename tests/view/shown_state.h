/*
 * Lets a test compare a widget with its ui::Control by plain equality: the caption as UTF-8 text,
 * the mark as a number. hasCaption tells which widgets shownCaption can read, so the two must list
 * the same classes.
 */
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <string>

#include "ui/controls.h"

// What a widget shows, read back in the model's terms.
namespace quorvel::testing {

// The classes tested are unrelated, so at most one cast succeeds; any other widget, or null, gives
// "".
inline std::string shownCaption(const QWidget* w) {
  QString text;
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
  if (auto* e = qobject_cast<const QLineEdit*>(w)) text = e->text();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) {
    // Qt separates lines with "\n" alone, so "a\nb" becomes "a\r\nb".
    text = p->toPlainText().replace("\n", "\r\n");
  }
  return text.toStdString();
}

// The tick or selection a check box or option shows; -1 for other widgets.
inline int shownMark(const QWidget* w) {
  auto* b = qobject_cast<const QAbstractButton*>(w);
  // An ordinary push button is a QAbstractButton too, but not checkable, so it gives -1, not 0.
  if (!b || !b->isCheckable()) return -1;
  return b->isChecked() ? 1 : 0;
}

inline int modelMark(const ui::Control& c) {
  if (auto* box = dynamic_cast<const ui::CheckBox*>(&c)) return box->value();
  if (auto* option = dynamic_cast<const ui::OptionButton*>(&c)) {
    return option->selected() ? 1 : 0;
  }
  return -1;
}

inline bool hasCaption(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) ||
         qobject_cast<const QLabel*>(w) || qobject_cast<const QGroupBox*>(w) ||
         qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w);
}

}  // namespace quorvel::testing

#include "view/message_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>

#include "platform/path.h"

namespace quorvel::view {

QString wrappableAtSeparators(const QString& text) {
  constexpr QChar kZeroWidthSpace(0x200B);
  QString wrappable;
  wrappable.reserve(text.size() + text.size() / 8);
  for (const QChar c : text) {
    wrappable += c;
    if (c == QLatin1Char(platform::kSeparator)) wrappable += kZeroWidthSpace;
  }
  return wrappable;
}

MessageBox::MessageBox(Icon icon, const QString& title, const QString& text,
                       QWidget* parent)
    : QMessageBox(icon, title, wrappableAtSeparators(text), QMessageBox::Ok,
                  parent),
      given_(text) {
  // Texts may carry a path from the card: never read them as markup.
  setTextFormat(Qt::PlainText);
  // Assistive technology reads the text as given.
  if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    label->setAccessibleName(text);
  }
}

void MessageBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    QGuiApplication::clipboard()->setText(given_);
    return;
  }
  QMessageBox::keyPressEvent(event);
}

}  // namespace quorvel::view

#pragma once

#include <QMessageBox>
#include <QString>

namespace quorvel::view {

// text with a break opportunity (a zero-width space) after each path
// separator: a long path wraps at its levels instead of running out of the
// box, where the toolkit would break it only at a space.
QString wrappableAtSeparators(const QString& text);

// A modal message with one OK button whose text wraps at path separators,
// while Ctrl+C copies the text exactly as given, on every platform.
class MessageBox : public QMessageBox {
  Q_OBJECT
 public:
  MessageBox(Icon icon, const QString& title, const QString& text,
             QWidget* parent);

  // The text as given, before any break opportunity was added.
  const QString& givenText() const { return given_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString given_;
};

}  // namespace quorvel::view

#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <functional>

// Widgets that leave their state to the window model: a user's click asks
// the model, and the widget shows whatever the model then holds.
namespace quorvel::view {

using ClickHandler = std::function<void()>;

// A check box whose click toggles the model's box, not the widget. Its
// caption wraps within its width, and all of its rectangle takes the click.
class ModelCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  using QCheckBox::QCheckBox;
  void setClickHandler(ClickHandler handler) { handler_ = std::move(handler); }

 protected:
  void nextCheckState() override;
  bool hitButton(const QPoint& pos) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ClickHandler handler_;
};

// An option button whose click selects the model's option.
class ModelOptionButton : public QRadioButton {
  Q_OBJECT
 public:
  explicit ModelOptionButton(QWidget* parent);
  void setClickHandler(ClickHandler handler) { handler_ = std::move(handler); }

 protected:
  void nextCheckState() override;
  bool hitButton(const QPoint& pos) const override;

 private:
  ClickHandler handler_;
};

// A label that reports a left click released over it.
class ClickableLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ClickableLabel(QWidget* parent);
  void setClickHandler(ClickHandler handler) { handler_ = std::move(handler); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ClickHandler handler_;
};

// A control designed invisible stays hidden whatever asks to show it.
template <typename Widget>
class NeverShown : public Widget {
 public:
  using Widget::Widget;
  void setVisible(bool) override { Widget::setVisible(false); }
};

}  // namespace quorvel::view

/*
 * Gives assistive tools the role, name, state and actions of the designed check boxes, option
 * buttons and lines. Once installAccessibility has registered the factory, Qt calls it for objects
 * that need an accessible interface; the model buttons get a ModelButtonAccessible, which reads
 * the widget's current state and turns actions into clicks.
 */
#include "view/accessibility.h"

#include <QAccessibleWidget>
#include <QFrame>

#include "view/model_widgets.h"

namespace quorvel::view {
namespace {

class ModelButtonAccessible : public QAccessibleWidget {
 public:
  ModelButtonAccessible(QAbstractButton* button, QAccessible::Role role)
      : QAccessibleWidget(button, role) {}

  QString text(QAccessible::Text t) const override {
    // An accessible name set on the widget wins; otherwise the button's own text is the name.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return button()->text();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = button()->isChecked();
    return state;
  }

  QStringList actionNames() const override {
    return QStringList{pressAction(), toggleAction()} +
           QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    // A click: the model decides what the widget then shows. A disabled
    // button ignores it, as it ignores the mouse.
    if (action == pressAction() || action == toggleAction()) {
      button()->click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QAbstractButton* button() const {
    // The cast holds because the constructor accepts only a QAbstractButton.
    return static_cast<QAbstractButton*>(widget());
  }
};

bool isLine(QObject* object) {
  // A plain frame, not one of the many widgets built on QFrame.
  auto* frame = qobject_cast<QFrame*>(object);
  // QLabel, for one, also derives from QFrame and passes the cast; comparing the meta-object shuts
  // it out.
  return frame && frame->metaObject() == &QFrame::staticMetaObject &&
         (frame->frameShape() == QFrame::HLine ||
          frame->frameShape() == QFrame::VLine);
}

QAccessibleInterface* designedControlFactory(const QString&, QObject* object) {
  if (auto* box = qobject_cast<ModelCheckBox*>(object))
    return new ModelButtonAccessible(box, QAccessible::CheckBox);
  if (auto* option = qobject_cast<ModelOptionButton*>(object))
    return new ModelButtonAccessible(option, QAccessible::RadioButton);
  if (isLine(object))
    return new QAccessibleWidget(static_cast<QWidget*>(object),
                                 QAccessible::Separator);
  // Null leaves the object to Qt's other factories and its default handling.
  return nullptr;
}

}  // namespace

void installAccessibility() {
  // The static initialiser runs once, so repeated calls do not register the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(designedControlFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace quorvel::view

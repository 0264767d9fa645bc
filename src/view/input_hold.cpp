/*
 * Drops user input by an event filter on the application object, which sees events before their
 * receivers do. The first InputHold installs the one shared filter, the last one to go deletes it,
 * and depth counts how many exist. The count has no lock, so holds belong on the window's thread
 * alone, and the application object must exist when the first is made.
 */
#include "view/input_hold.h"

#include <QCoreApplication>
#include <QEvent>

namespace quorvel::view {
namespace {

bool isInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    case QEvent::Close:
      // The desktop's request; the program's own closing goes through.
      return event.spontaneous();
    default:
      return false;
  }
}

class Filter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (!isInput(*event)) return false;
    // An ignored Close tells Qt that the window stays open.
    event->ignore();
    return true;
  }
};

int depth = 0;
Filter* filter = nullptr;

}  // namespace

InputHold::InputHold() {
  // Two nested holds take depth through 1, 2, 1, 0; only the first and last step touch the filter.
  if (depth++ > 0) return;
  filter = new Filter;
  QCoreApplication::instance()->installEventFilter(filter);
}

InputHold::~InputHold() {
  if (--depth > 0) return;
  delete filter;  // its destruction takes it off the application
  filter = nullptr;
}

bool InputHold::active() { return depth > 0; }

}  // namespace quorvel::view

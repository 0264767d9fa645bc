/*
 * Finds a window's controls by name, gives them their designed state and connects them to one
 * observer.
 */
#include "ui/window_model.h"

namespace quorvel::ui {

Control* WindowModel::find(std::string_view name) {
  for (Control* c : controls_) {
    if (c->name() == name) return c;
  }
  return nullptr;
}

void WindowModel::setObserver(ControlObserver observer) {
  observer_ = std::move(observer);
  // Controls get the address of the member, so they all share it.
  for (Control* c : controls_) c->setObserver(&observer_);
}

void WindowModel::applyDesign(const WindowDesign& design) {
  for (const ControlDesign& d : design.controls) {
    Control* c = find(d.name);
    // Design rows without a control in the model are skipped.
    if (!c) continue;
    c->setCaption(d.caption);
    c->setTooltip(d.tooltip);
    c->setEnabled(d.enabled);
    c->setVisible(d.visible);
    if (auto* box = dynamic_cast<CheckBox*>(c)) box->setValue(d.value);
  }
}

}  // namespace quorvel::ui

/*
 * Applies changes to control state and passes them on to observers, rules and click handlers. A
 * setter given the value already held returns at once, so it sends no notice and, for a check box,
 * runs no rule. After a real change to a check box the observer is told first, and the rule then
 * runs inside the setter.
 */
#include "ui/controls.h"

#include "ui/window_model.h"

namespace quorvel::ui {

Control::Control(WindowModel& window, std::string name)
    : name_(std::move(name)) {
  // The derived part is not built yet, so during this call a dynamic_cast to CheckBox or another
  // derived type gives null.
  window.join(*this);
}

void Control::notify() const {
  if (observer_ && *observer_) (*observer_)(*this);
}

void Control::setCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  notify();
}

void Control::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  notify();
}

void Control::setVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  notify();
}

void Control::setTooltip(std::string tooltip) {
  if (tooltip == tooltip_) return;
  tooltip_ = std::move(tooltip);
  notify();
}

void Control::setBackColor(Rgb color) {
  if (backColor_ == color) return;
  backColor_ = color;
  notify();
}

void CheckBox::setValue(int value) {
  if (value == value_) return;
  value_ = value;
  notify();
  if (rule_) rule_();
}

void CheckBox::click() {
  if (enabled()) setValue(ticked() ? 0 : 1);
}

void OptionButton::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  notify();
}

// The others are cleared first, so two options of a group are not shown selected together. Unlike
// a check box's, the rule runs even if this option was already selected.
void OptionButton::select() {
  if (group_) group_->clearExcept(*this);
  setSelected(true);
  if (rule_) rule_();
}

void OptionButton::click() {
  if (enabled()) select();
}

void OptionGroup::add(OptionButton& option) {
  option.group_ = this;
  members_.push_back(&option);
}

void OptionGroup::clearExcept(const OptionButton& keep) {
  for (OptionButton* member : members_) {
    if (member != &keep) member->setSelected(false);
  }
}

void Clickable::click() {
  if (!enabled() || !onClick_) return;
  // A handler may free this control (the help window's close button does),
  // so it runs from a copy and nothing here touches the control afterwards.
  auto handler = onClick_;
  handler();
}

}  // namespace quorvel::ui

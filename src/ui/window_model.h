#pragma once

#include <string_view>
#include <vector>

#include "ui/controls.h"
#include "ui/window_design.h"

namespace quorvel::ui {

// What every window model has: its controls under their names, the state its
// design gives them, and one observer told of every change.
class WindowModel {
 public:
  WindowModel(const WindowModel&) = delete;
  WindowModel& operator=(const WindowModel&) = delete;

  Control* find(std::string_view name);
  const std::vector<Control*>& controls() const { return controls_; }

  // Told of every change of a control; an empty one tells nobody.
  void setObserver(ControlObserver observer);

 protected:
  WindowModel() = default;
  ~WindowModel() = default;

  // Caption, tooltip, enabled, visible and tick of every control the design
  // names. Run before any rule is installed, so none runs.
  void applyDesign(const WindowDesign& design);

 private:
  friend class Control;
  void join(Control& control) { controls_.push_back(&control); }

  // The window's controls in the order they were made: the order the
  // window's class declares them.
  std::vector<Control*> controls_;
  ControlObserver observer_;
};

}  // namespace quorvel::ui

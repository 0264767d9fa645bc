#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/controls.h"
#include "ui/window_design.h"

namespace quorvel::view {

// Where a designed control lands, in logical pixels within its container.
// A line is drawn two pixels thick from its start point.
QRect pixelRect(const ui::ControlDesign& design);

// The widgets of one window, made from its design, each bound to the model
// control of the same name: the widget mirrors the control, and a user's
// click on it becomes the control's click.
class WindowWidgets {
 public:
  using Lookup = std::function<ui::Control*(std::string_view name)>;

  // Makes a widget for every row of design inside root (or inside the
  // row's container) and mirrors the model's present state.
  WindowWidgets(const ui::WindowDesign& design, QWidget* root, Lookup lookup);
  WindowWidgets(const WindowWidgets&) = delete;
  WindowWidgets& operator=(const WindowWidgets&) = delete;

  QWidget* widget(std::string_view name) const;

  // Follows a change of control.
  void mirror(const ui::Control& control);
  void mirrorAll();

  // Lets go of the model controls (they are about to be freed): clicks
  // reach nothing from now on.
  void detach();

 private:
  struct Entry {
    const ui::ControlDesign* design;
    ui::Control* control;
    QWidget* widget;
  };

  void wireClick(Entry& entry);
  void mirror(const Entry& entry);
  static void setOrderOfFocus(const ui::WindowDesign& design,
                              const WindowWidgets& widgets);

  std::vector<Entry> entries_;
  std::unordered_map<const ui::Control*, std::size_t> byControl_;
};

}  // namespace quorvel::view

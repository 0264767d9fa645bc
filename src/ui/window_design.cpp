/*
 * Looks up, builds and names the control rows that both windows' designs are made of.
 */
#include "ui/window_design.h"

namespace quorvel::ui {

// Null when no name matches. The pointer goes into controls, so adding a row can invalidate it.
const ControlDesign* WindowDesign::find(std::string_view controlName) const {
  for (const ControlDesign& d : controls) {
    if (d.name == controlName) return &d;
  }
  return nullptr;
}

ControlDesign designRow(std::string name, ControlKind kind,
                        std::string container, Geometry place,
                        std::string caption, std::string tooltip,
                        FontDesign font) {
  // Fields without a parameter, such as enabled and value, keep their defaults for the caller to
  // change.
  ControlDesign d;
  d.name = std::move(name);
  d.kind = kind;
  d.container = std::move(container);
  d.place = place;
  d.caption = std::move(caption);
  d.tooltip = std::move(tooltip);
  d.font = font;
  return d;
}

std::string elementName(std::string_view array, int index) {
  return std::string(array) + "(" + std::to_string(index) + ")";
}

}  // namespace quorvel::ui

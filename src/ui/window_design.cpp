#include "ui/window_design.h"

namespace quorvel::ui {

const ControlDesign* WindowDesign::find(std::string_view controlName) const {
  for (const ControlDesign& d : controls) {
    if (d.name == controlName) return &d;
  }
  return nullptr;
}

std::string elementName(std::string_view array, int index) {
  return std::string(array) + "(" + std::to_string(index) + ")";
}

}  // namespace quorvel::ui

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"

// A window as designed: every control with its container, place, texts, font,
// colours and design state. The model starts from it and the view lays the
// widgets out from it.
namespace quorvel::ui {

// Named as constants, so they do not hide the control types of the model.
enum class ControlKind {
  kCheckBox,
  kOptionButton,
  kLabel,
  kButton,
  kTextBox,
  kFrame,
  kPicture,
  kLine,
};

// Twips from the container's top-left corner (15 twips to a pixel at 96 dpi).
// A line runs from (left, top) to (left + width, top + height).
struct Geometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Geometry&, const Geometry&) = default;
};

struct FontDesign {
  std::string_view family = "宋体";
  double points = 9.0;
  bool bold = false;
  bool underline = false;
};

struct ControlDesign {
  std::string name;  // "Check1(5)" for an element of an array
  ControlKind kind = ControlKind::kLabel;
  std::string container;  // "" for the window itself
  Geometry place;
  std::string caption;
  std::string tooltip;
  FontDesign font;
  std::optional<Rgb> foreColor;
  bool enabled = true;
  bool visible = true;
  int value = 0;  // a check box's tick
  bool multiLine = false;
  bool link = false;  // a label that opens the home page
  // A label that shows a path on one line, shortened in the middle where it
  // does not fit; its caption stays the whole path.
  bool pathOnOneLine = false;
};

// One row of a window's design, as both windows' designs write them.
ControlDesign designRow(std::string name, ControlKind kind,
                        std::string container, Geometry place,
                        std::string caption = {}, std::string tooltip = {},
                        FontDesign font = {});

struct WindowDesign {
  std::string name;
  std::string title;
  int clientWidth = 0;   // twips
  int clientHeight = 0;  // twips
  int outerHeight = 0;   // twips, title bar and borders included
  FontDesign defaultFont;
  std::vector<ControlDesign> controls;  // containers before what they hold
  std::vector<std::string> tabOrder;

  const ControlDesign* find(std::string_view controlName) const;
};

// The name of element index of a control array: "Check1(5)".
std::string elementName(std::string_view array, int index);

inline constexpr int kTwipsPerPixel = 15;
// Title bar and borders, included in the outer height.
inline constexpr int kWindowChromeTwips = 315;
inline constexpr int kShortHeightTwips = 7560;
inline constexpr int kTallHeightTwips = 9900;

const WindowDesign& form1Design();
const WindowDesign& form2Design();

}  // namespace quorvel::ui

/*
 * Wires the main window's controls together once they exist: the constructor groups the editions,
 * applies the design, and then attaches rules and click handlers.
 */
#include "ui/form1.h"

#include "ui/home_page.h"
#include "ui/window_design.h"

namespace quorvel::ui {

Form1::Form1(platform::DesktopServices& desktop, platform::FileSystem& fs,
             HelpWindow& help)
    : desktop_(desktop), fs_(fs), help_(help) {
  editions_.add(Option1);
  editions_.add(Option2);
  editions_.add(Option3);
  // Comes before installSelectionRules, so state set by the design does not set off the selection
  // rules.
  applyDesign(form1Design());
  outerHeight_ = form1Design().outerHeight;
  installSelectionRules();
  installLinks();
  Command3.setOnClick([this] { help_.show(); });
  Command4.setOnClick([this] { Command4_Click(); });
}

void Form1::installLinks() {
  for (const ControlDesign& d : form1Design().controls) {
    if (!d.link) continue;
    // The cast gives null for a control that is not Clickable, and such an entry gets no handler.
    if (auto* link = dynamic_cast<Clickable*>(find(d.name))) {
      link->setOnClick([this] { desktop_.openUrl(kHomePage); });
    }
  }
}

void Form1::setOuterHeight(int twips) {
  if (twips == outerHeight_) return;
  outerHeight_ = twips;
  if (heightObserver_) heightObserver_();
}

CheckBox& Form1::regionBox(catalogue::RegionBox box) {
  using enum catalogue::RegionBox;
  switch (box) {
    case North:
      return Check10;
    case Northeast:
      return Check11;
    case East:
      return Check12;
    case South:
      return Check13;
    case Southwest:
      return Check14;
    case Northwest:
      return Check15;
    case Other:
      return Check17;
    case Central:
      return Check19;
  }
  // Reached only by a value outside the listed cases; a reference must still be returned.
  return Check10;
}

}  // namespace quorvel::ui

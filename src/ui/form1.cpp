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
    case Check10:
      return this->Check10;
    case Check11:
      return this->Check11;
    case Check12:
      return this->Check12;
    case Check13:
      return this->Check13;
    case Check14:
      return this->Check14;
    case Check15:
      return this->Check15;
    case Check17:
      return this->Check17;
    case Check19:
      return this->Check19;
  }
  return this->Check10;
}

}  // namespace quorvel::ui

#include "ui/form1.h"

#include "ui/home_page.h"
#include "ui/window_design.h"

namespace quorvel::ui {

Form1::Form1(platform::DesktopServices& desktop, platform::FileSystem& fs,
             HelpWindow& help)
    : desktop_(desktop), fs_(fs), help_(help) {
  for (int i = 0; i < Check1.size(); ++i) controls_.push_back(&Check1[i]);
  for (int i = 0; i < Check2.size(); ++i) controls_.push_back(&Check2[i]);
  for (int i = 0; i < Check4.size(); ++i) controls_.push_back(&Check4[i]);
  controls_.insert(
      controls_.end(),
      {&Check3,  &Check5,   &Check6,   &Check7,   &Check8,   &Check9,  &Check10,
       &Check11, &Check12,  &Check13,  &Check14,  &Check15,  &Check16, &Check17,
       &Check18, &Check19,  &Check20,  &Option1,  &Option2,  &Option3, &Label1,
       &Label2,  &Label3,   &Label4,   &Label5,   &Label6,   &Label7,  &Label8,
       &Label9,  &Command1, &Command2, &Command3, &Command4, &Text1,   &Text2,
       &Frame1,  &Frame2,   &Frame3,   &Frame4,   &Picture1, &Line1,   &Line2});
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

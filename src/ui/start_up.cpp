/*
 * Puts the main window into its starting state, and holds the helpers that switch province and
 * resolution rows. Form_Load fills the province rows with their texts but leaves them disabled;
 * the On and Off methods all go through setRow, which couples a row's caption with its enabled
 * state.
 */
#include "catalogue/install_layout.h"
#include "catalogue/resolutions.h"
#include "ui/form1.h"
#include "ui/window_design.h"

namespace quorvel::ui {

namespace {
constexpr Rgb kBannerBackground{222, 255, 249};
}

std::string bannerText() {
  // The two community credits are neutral placeholders on reserved domains.
  return "Quorvel_（V1.2.0）_2011.10   社区一：www.example.org  "
         "社区二：www.example.net";
}

void Form1::Form_Load() {
  Label9.setCaption(bannerText());
  Label9.setBackColor(kBannerBackground);
  Picture1.setBackColor(kBannerBackground);
  // Matches the sync box, which the design ticks; its rule sets the same height.
  setOuterHeight(kShortHeightTwips);
  for (const catalogue::Province& p : catalogue::provinces()) {
    Chk1_Off(p.index, std::string(p.displayText));
  }
  for (const catalogue::Province& p : catalogue::provinces()) {
    Chk4_Off(p.index, std::string(p.displayText));
  }
  // Discards an earlier measurement, so the tooltips return to their designed text.
  setMeasuredFiles(std::nullopt);
  Label3.setCaption("首先确认凯立德地图所在的位置");
  surveyedDirectory.reset();
  surveyedParent.reset();
  // An unreadable program directory counts as one without the marker.
  Check20.setEnabled(
      fs_.isOrdinaryFile(desktop_.programDirectory(), catalogue::kMarkerFile));
  Check6.setEnabled(false);
  Command2.setEnabled(false);
}

// Unloading the window ends the program the same way as the exit button.
void Form1::Form_Unload() { Command4_Click(); }

void Form1::Command4_Click() { desktop_.endProgram(); }

// Order matters: a disabled row is blanked first, then text, when given, fills it. Empty text
// therefore blanks a disabled row but leaves an enabled row's caption alone.
void Form1::setRow(CheckBox& row, bool enabled, const std::string& text) {
  if (!enabled) row.setCaption("");
  row.setEnabled(enabled);
  if (!text.empty()) row.setCaption(text);
}

void Form1::Chk1_Off(std::int16_t index, const std::string& text) {
  setRow(Check1[index], false, text);
}

void Form1::Chk4_Off(std::int16_t index, const std::string& text) {
  setRow(Check4[index], false, text);
}

void Form1::Chk1_On(std::int16_t index, const std::string& text) {
  setRow(Check1[index], true, text);
}

void Form1::Chk4_On(std::int16_t index, const std::string& text) {
  setRow(Check4[index], true, text);
}

void Form1::resetResolutionRows() {
  for (int i = 0; i < Check2.size(); ++i) {
    Check2[i].setCaption(std::string(catalogue::kIdleResolutionCaption));
    Check2[i].setEnabled(false);
  }
}

void Form1::tell(std::string_view text, platform::MessageIcon icon) {
  desktop_.showMessage(text, kProgramName, icon);
}

}  // namespace quorvel::ui

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/program_fixtures.h"
#include "ui/window_design.h"

namespace quorvel {
namespace {

// Whether the model's control can play the part the design gives it.
bool fitsKind(const ui::Control& control, ui::ControlKind kind) {
  using K = ui::ControlKind;
  switch (kind) {
    case K::kCheckBox:
      return dynamic_cast<const ui::CheckBox*>(&control) != nullptr;
    case K::kOptionButton:
      return dynamic_cast<const ui::OptionButton*>(&control) != nullptr;
    case K::kLabel:
    case K::kButton:
      return dynamic_cast<const ui::Clickable*>(&control) != nullptr;
    case K::kTextBox:
    case K::kFrame:
    case K::kPicture:
    case K::kLine:
      return dynamic_cast<const ui::CheckBox*>(&control) == nullptr &&
             dynamic_cast<const ui::OptionButton*>(&control) == nullptr &&
             dynamic_cast<const ui::Clickable*>(&control) == nullptr;
  }
  return false;
}

// Every row of the design is one control of the model, of its kind, and
// every control of the model is one row: a control left out of the model
// would show as an empty widget, one left out of the design as none.
void expectDesignMatchesModel(const ui::WindowDesign& design,
                              const ui::WindowModel& model) {
  const auto& controls = model.controls();
  for (const ui::ControlDesign& row : design.controls) {
    const auto named = [&](const ui::Control* c) {
      return c->name() == row.name;
    };
    EXPECT_EQ(std::count_if(controls.begin(), controls.end(), named), 1)
        << design.name << "." << row.name;
    const auto found = std::find_if(controls.begin(), controls.end(), named);
    if (found != controls.end()) {
      EXPECT_TRUE(fitsKind(**found, row.kind))
          << design.name << "." << row.name << " is of another kind";
    }
  }
  for (const ui::Control* c : controls) {
    EXPECT_EQ(std::count_if(design.controls.begin(), design.controls.end(),
                            [&](const ui::ControlDesign& row) {
                              return row.name == c->name();
                            }),
              1)
        << design.name << "." << c->name();
  }
}

TEST(WindowControls, EveryDesignRowIsOneControlOfTheModel) {
  testing::ProgramFixture f;
  expectDesignMatchesModel(ui::form1Design(), f.form);
  f.program.help.show();
  ASSERT_NE(f.program.help.form(), nullptr);
  expectDesignMatchesModel(ui::form2Design(), *f.program.help.form());
}

}  // namespace
}  // namespace quorvel

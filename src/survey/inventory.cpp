#include "survey/inventory.h"

#include "catalogue/install_layout.h"
#include "catalogue/provinces.h"
#include "catalogue/resolutions.h"
#include "catalogue/transit_cities.h"
#include "platform/path.h"
#include "ui/choices.h"
#include "ui/map_size_text.h"

namespace quorvel::survey {

namespace {

bool holds(ui::Form1& form, const std::string& relative) {
  return form.fileSystem().isOrdinaryFile(form.mapDir(), relative);
}

}  // namespace

void poi1(ui::Form1& form, const std::string& fileName,
          const std::string& caption) {
  if (holds(form, platform::relativeName({catalogue::kPoiDataDir, fileName}))) {
    form.Chk1_On(form.provinceCounter, caption);
  }
  ++form.provinceCounter;
}

void Clds(ui::Form1& form, const std::string& fileName, std::int16_t row,
          const std::string& caption) {
  if (holds(form, fileName)) {
    form.Check2[row].setCaption(caption);
    form.Check2[row].setEnabled(true);
  }
}

void PTD_chk(ui::Form1& form, const std::string& cityName,
             const std::string& code, std::int16_t provinceIndex) {
  if (holds(form, platform::relativeName(
                      {catalogue::kPtDataDir, catalogue::transitFile(code)}))) {
    form.Check4[provinceIndex].setEnabled(true);
    form.Check4[provinceIndex].setCaption(cityName);
  }
}

void takeInventory(ui::Form1& form, std::uint64_t bytes) {
  // The real-scene rows stand for what this directory holds, not an
  // earlier one's.
  form.resetResolutionRows();
  form.Label8.setCaption(form.Label8.caption() + " 约" +
                         ui::mapSizeText(bytes));

  form.provinceCounter = 0;
  for (const catalogue::Province& p : catalogue::provinces()) {
    poi1(form, std::string(p.inventoryFile), std::string(p.displayText));
  }
  for (const catalogue::Resolution& r : catalogue::resolutions()) {
    const std::string caption(r.caption);
    Clds(form, r.imageFile(), r.index, caption);
    Clds(form, r.companionFile(), r.index, caption);
  }
  for (const catalogue::TransitCity& city : catalogue::transitCities()) {
    PTD_chk(form, std::string(city.name), std::string(city.code),
            city.provinceIndex);
  }

  form.Check3.setEnabled(holds(form, std::string(catalogue::kAssociationFile)));
  form.Check16.setEnabled(true);
  form.Command2.setEnabled(true);
  form.Check6.setEnabled(true);
  // Check8 and Check9 are not enabled here: Option2's selection rule
  // (ui/selection_rules.cpp) does it, when the edition check selects 高清.
  form.provinceCounter = 0;
}

void measureChoices(ui::Form1& form) {
  ui::MeasuredFiles files;
  for (std::string& name : ui::filesChoicesMayMove(form)) {
    const auto bytes = form.fileSystem().fileSize(form.mapDir(), name);
    files.emplace(std::move(name), bytes.value_or(0));
  }
  form.setMeasuredFiles(std::move(files));
}

}  // namespace quorvel::survey

#include "ui/choices.h"

#include <set>

#include "catalogue/install_layout.h"
#include "catalogue/resolutions.h"
#include "catalogue/transit_cities.h"
#include "platform/path.h"

namespace quorvel::ui {

namespace {

std::string folded(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

std::vector<std::string> names(std::span<const std::string_view> files) {
  return {files.begin(), files.end()};
}

}  // namespace

std::vector<std::string> provinceMapFiles(std::string_view code) {
  return {platform::relativeName(
              {catalogue::kPoiDataDir, catalogue::provinceMapFile(code)}),
          platform::relativeName(
              {catalogue::kPoiDataDir, catalogue::provinceRoadFile(code)})};
}

std::string transitCityFile(std::string_view code) {
  return platform::relativeName(
      {catalogue::kPtDataDir, catalogue::transitFile(code)});
}

bool movesHdCamera(const Form1& form) { return form.Option2.selected(); }

std::string cameraFileFor(bool hd) {
  return std::string(hd ? catalogue::kCameraFileHd : catalogue::kCameraFileSd);
}

std::vector<Choice> movingChoices(Form1& form) {
  std::vector<Choice> choices;
  for (const catalogue::Province& p : catalogue::provinces()) {
    choices.push_back({&form.Check1[p.index], provinceMapFiles(p.code)});
  }
  for (const catalogue::Resolution& r : catalogue::resolutions()) {
    choices.push_back(
        {&form.Check2[r.index], {catalogue::realSceneImageFile(r.imageCode)}});
  }
  choices.push_back({&form.Check3, {std::string(catalogue::kAssociationFile)}});
  choices.push_back({&form.Check6, {cameraFileFor(movesHdCamera(form))}});
  for (const catalogue::Province& p : catalogue::provinces()) {
    Choice transit{&form.Check4[p.index], {}};
    for (const catalogue::TransitCity& city : catalogue::citiesOf(p.index)) {
      transit.files.push_back(transitCityFile(city.code));
    }
    choices.push_back(std::move(transit));
  }
  choices.push_back({&form.Check9, names(catalogue::kSmallRoadFiles)});
  choices.push_back({&form.Check8, names(catalogue::kDangerRoadFiles)});
  return choices;
}

std::vector<std::string> filesChoicesMayMove(Form1& form) {
  std::vector<std::string> files;
  for (Choice& choice : movingChoices(form)) {
    files.insert(files.end(), std::make_move_iterator(choice.files.begin()),
                 std::make_move_iterator(choice.files.end()));
  }
  files.push_back(cameraFileFor(!movesHdCamera(form)));
  return files;
}

std::uint64_t bytesOf(const std::vector<std::string>& names,
                      const MeasuredFiles& measured) {
  std::set<std::string> counted;
  std::uint64_t bytes = 0;
  for (const std::string& name : names) {
    const auto it = measured.find(name);
    if (it != measured.end() && counted.insert(folded(name)).second) {
      bytes += it->second;
    }
  }
  return bytes;
}

std::optional<std::uint64_t> bytesFreedBy(const Form1& form,
                                          const Choice& choice) {
  if (!form.measuredFiles()) return std::nullopt;
  return bytesOf(choice.files, *form.measuredFiles());
}

std::optional<std::uint64_t> bytesFreedByTicks(Form1& form) {
  if (!form.measuredFiles()) return std::nullopt;
  std::vector<std::string> ticked;
  for (Choice& choice : movingChoices(form)) {
    if (!choice.box->ticked()) continue;
    ticked.insert(ticked.end(), std::make_move_iterator(choice.files.begin()),
                  std::make_move_iterator(choice.files.end()));
  }
  return bytesOf(ticked, *form.measuredFiles());
}

}  // namespace quorvel::ui

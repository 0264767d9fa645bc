/*
 * Works out which files each box stands for and how many bytes a run would move for the ticks of
 * the moment. movingChoices builds the list from the catalogue and the selected edition, and
 * RunPreview joins it with the survey's measurements, numbering each distinct movable file. Totals
 * come from moved, which sums over a given set of ticks; the figure for one choice is the
 * difference of two such sums. The free functions at the end build a new preview per call, so they
 * follow the current ticks.
 */
#include "ui/choices.h"

#include <algorithm>
#include <map>
#include <set>

#include "catalogue/install_layout.h"
#include "catalogue/resolutions.h"
#include "catalogue/transit_cities.h"
#include "platform/path.h"

namespace quorvel::ui {

namespace {

// Folds ASCII letters only; the bytes of other characters stay as they are.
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
  // The list above has the camera file of the selected edition only. Adding the other one makes
  // the set of files independent of the option.
  files.push_back(cameraFileFor(!movesHdCamera(form)));
  return files;
}

std::vector<const CheckBox*> tickedAlongWith(const Form1& form,
                                             const CheckBox& box) {
  if (!form.Check16.ticked()) return {};
  for (int i = 0; i < form.Check1.size(); ++i) {
    // Boxes are matched by address. Both arrays share the province index, so Check1[5] brings
    // Check4[5].
    if (&form.Check1[i] == &box) return {&form.Check4[i]};
  }
  return {};
}

RunPreview::RunPreview(Form1& form, const MeasuredFiles& measured)
    : choices_(movingChoices(form)) {
  // Each file once, by its name as the card compares it.
  std::map<std::string, std::size_t> fileIds;
  // Filled before the main loop, because a map row's transit row stands later in the list and its
  // index must already be known.
  std::map<const CheckBox*, std::size_t> byBox;
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    byBox[choices_[i].box] = i;
  }
  for (const Choice& choice : choices_) {
    ticked_.push_back(choice.box->ticked());
    std::vector<std::size_t>& along = along_.emplace_back();
    for (const CheckBox* box : tickedAlongWith(form, *choice.box)) {
      const auto it = byBox.find(box);
      if (it != byBox.end()) along.push_back(it->second);
    }
    std::vector<std::size_t>& moves = moves_.emplace_back();
    std::vector<Stays>& stays = stays_.emplace_back();
    std::set<std::string> seen;
    for (const std::string& name : choice.files) {
      const auto it = measured.find(name);
      // A name without a measurement counts neither as moved nor as staying. The measurement is
      // found by exact spelling, while repeats within this choice are recognised in any letter
      // case.
      if (it == measured.end() || !seen.insert(folded(name)).second) continue;
      if (it->second.stays != Stays::No) {
        stays.push_back(it->second.stays);
        continue;
      }
      // The next free index in bytes_ becomes the file's number. If an earlier choice already
      // named the file, emplace keeps the old number and the size is not added again.
      const auto [id, added] = fileIds.emplace(folded(name), bytes_.size());
      if (added) bytes_.push_back(it->second.bytes);
      moves.push_back(id->second);
    }
  }
}

// ticked needs one entry per choice, in the order of choices_. The counted flags let a file shared
// by several ticked choices add its bytes once.
std::uint64_t RunPreview::moved(const std::vector<bool>& ticked) const {
  std::vector<bool> counted(bytes_.size(), false);
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    if (!ticked[i]) continue;
    for (const std::size_t id : moves_[i]) {
      if (counted[id]) continue;
      counted[id] = true;
      bytes += bytes_[id];
    }
  }
  return bytes;
}

std::uint64_t RunPreview::freedByTicks() const { return moved(ticked_); }

// If choice i has a file of 30 bytes and shares one of 10 with another ticked choice, the sums are
// 40 with it and 10 without, so it frees 30. The ticks in with include all those in without, so
// the unsigned subtraction cannot wrap. Companions are added only for an unticked choice; for a
// ticked one they keep their present state in both sums.
std::uint64_t RunPreview::freedBy(std::size_t i) const {
  std::vector<bool> with = ticked_;
  std::vector<bool> without = ticked_;
  without[i] = false;
  if (!ticked_[i]) {
    with[i] = true;
    for (const std::size_t along : along_[i]) with[along] = true;
  }
  return moved(with) - moved(without);
}

std::vector<Staying> RunPreview::staying(std::size_t i) const {
  std::vector<Staying> counts;
  for (const Stays why :
       {Stays::NameTaken, Stays::OtherVolume, Stays::Unmovable}) {
    const auto n =
        std::size_t(std::count(stays_[i].begin(), stays_[i].end(), why));
    if (n > 0) counts.push_back({why, n});
  }
  return counts;
}

std::optional<std::uint64_t> bytesFreedBy(Form1& form, const Choice& choice) {
  if (!form.measuredFiles()) return std::nullopt;
  const RunPreview preview(form, *form.measuredFiles());
  for (std::size_t i = 0; i < preview.choices().size(); ++i) {
    // Compared by box, not by files, since the caller's choice may come from an earlier
    // movingChoices call made under another edition.
    if (preview.choices()[i].box == choice.box) return preview.freedBy(i);
  }
  return std::nullopt;
}

std::optional<std::uint64_t> bytesFreedByTicks(Form1& form) {
  if (!form.measuredFiles()) return std::nullopt;
  return RunPreview(form, *form.measuredFiles()).freedByTicks();
}

}  // namespace quorvel::ui

#include "survey/inventory.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "catalogue/install_layout.h"
#include "catalogue/provinces.h"
#include "catalogue/resolutions.h"
#include "catalogue/transit_cities.h"
#include "platform/ascii_case.h"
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

namespace {

using State = platform::DirectoryLook::State;

// The backup a run started now would move into, as the card holds it before
// the run: its own directory and those it holds, each looked into once, and
// the install directory's directories, whose volumes the size walk knows.
class BackupAhead {
 public:
  BackupAhead(platform::FileSystem& fs, const std::string& mapDir)
      : fs_(fs),
        mapDir_(mapDir),
        dir_(platform::joinPath(platform::parentOf(mapDir),
                                catalogue::kBackupDirName)),
        top_{fs.lookInto(dir_, "")} {
    top_.volumeKnown = top_.look.state == State::Listed;
    // The run makes it beside the install directory.
    if (top_.look.state == State::Absent) {
      if (const auto v = fs.volumeOf(platform::parentOf(mapDir), "")) {
        top_.look.volume = *v;
        top_.volumeKnown = true;
      }
    }
  }

  // Why the move of relative would leave it where it is, if it would.
  ui::Stays staysFor(const std::string& relative) {
    const std::string level = platform::parentOf(relative);
    const std::string name =
        relative.substr(level.empty() ? 0 : level.size() + 1);
    const Destination& to = destination(level);
    if (to.look.state == State::Refused || to.look.state == State::Unreadable) {
      return ui::Stays::Unmovable;
    }
    if (holds(to.look, name)) {
      // A move cut short left it in both places: the next one finishes it.
      return fs_.linkedInBoth(mapDir_, dir_, relative) ? ui::Stays::No
                                                       : ui::Stays::NameTaken;
    }
    const auto from = sourceVolume(level);
    if (!from || !to.volumeKnown) return ui::Stays::Unmovable;
    return *from == to.look.volume ? ui::Stays::No : ui::Stays::OtherVolume;
  }

 private:
  struct Destination {
    platform::DirectoryLook look;
    bool volumeKnown = false;
  };

  static bool holds(const platform::DirectoryLook& look,
                    std::string_view name) {
    return std::any_of(look.names.begin(), look.names.end(),
                       [&](const std::string& n) {
                         return platform::equalsIgnoringCase(n, name);
                       });
  }

  // A directory of the backup that the run makes where it is missing.
  const Destination& destination(const std::string& level) {
    if (level.empty()) return top_;
    for (auto& [known, d] : levels_) {
      if (platform::equalsIgnoringCase(known, level)) return d;
    }
    // Absent, refused or unreadable: as the backup itself is.
    Destination d = top_;
    if (top_.look.state == State::Listed) {
      // Made by the run where it is missing: empty, on the backup's volume.
      d.look.names.clear();
      if (holds(top_.look, level)) {
        Destination there{fs_.lookInto(dir_, level)};
        there.volumeKnown = there.look.state == State::Listed;
        if (there.look.state != State::Absent) d = std::move(there);
      }
    }
    return levels_.emplace_back(level, std::move(d)).second;
  }

  std::optional<std::uint64_t> sourceVolume(const std::string& level) {
    for (const auto& [known, v] : sources_) {
      if (platform::equalsIgnoringCase(known, level)) return v;
    }
    return sources_.emplace_back(level, fs_.volumeOf(mapDir_, level)).second;
  }

  platform::FileSystem& fs_;
  const std::string& mapDir_;
  std::string dir_;
  Destination top_;
  std::vector<std::pair<std::string, Destination>> levels_;
  std::vector<std::pair<std::string, std::optional<std::uint64_t>>> sources_;
};

}  // namespace

void measureChoices(ui::Form1& form) {
  platform::FileSystem& fs = form.fileSystem();
  BackupAhead backup(fs, form.mapDir());
  ui::MeasuredFiles files;
  for (std::string& name : ui::filesChoicesMayMove(form)) {
    const auto bytes = fs.fileSize(form.mapDir(), name);
    if (!bytes) continue;
    const ui::Stays stays = backup.staysFor(name);
    files.emplace(std::move(name), ui::MeasuredFile{*bytes, stays});
  }
  form.setMeasuredFiles(std::move(files));
}

}  // namespace quorvel::survey

#include "slimming/run.h"

#include <cstdint>
#include <optional>

#include "catalogue/provinces.h"
#include "catalogue/resolutions.h"
#include "catalogue/transit_cities.h"
#include "platform/desktop_services.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/pinned_place.h"
#include "slimming/backup_dir.h"
#include "slimming/province_maps.h"
#include "slimming/real_scene.h"
#include "slimming/run_context.h"
#include "slimming/side_files.h"
#include "slimming/summary.h"
#include "slimming/transit.h"
#include "ui/home_page.h"

namespace quorvel::slimming {

namespace {

// Opens the parent that is to hold the backup directory and MapDir within it
// once, for the whole run; false when they are no longer the directories
// surveyed (one of them, or a directory above, was replaced, moved or
// deleted since). The parent needs no look of its own: it cannot be deleted
// while it holds MapDir, and once it no longer does, MapDir is not found.
bool pinSurveyedDirectory(RunContext& run) {
  ui::Form1& form = run.form;
  const auto now = platform::pinPlace(form.fileSystem(), form.mapDir());
  if (!now || !form.surveyedDirectory || !form.surveyedParent ||
      now->mapDir != form.surveyedDirectory->id() ||
      now->parent != form.surveyedParent->id() ||
      form.surveyedDirectory->deletionPending()) {
    return false;
  }
  run.mapDirectory = now->mapDir;
  return true;
}

// Closes every directory the survey and the run keep open on the card, so
// that it can be unmounted while the run's last message is still open.
void letGoOfTheCard(ui::Form1& form) {
  form.fileSystem().unpinDirectories();
  form.surveyedDirectory.reset();
  form.surveyedParent.reset();
}

// The run's steps after MD_DIR, through the size of what MapDir keeps.
std::optional<std::uint64_t> slim(RunContext& run) {
  ui::Form1& form = run.form;
  for (form.provinceCounter = 0;
       form.provinceCounter < catalogue::kProvinceCount;
       ++form.provinceCounter) {
    poi2(run, catalogue::province(form.provinceCounter).code,
         form.provinceCounter);
  }
  for (const catalogue::Resolution& r : catalogue::resolutions()) {
    Tsj(run, r.imageCode, r.index);
  }
  associationFileStep(run);
  form.resetResolutionRows();
  for (form.provinceCounter = 0;
       form.provinceCounter < catalogue::kProvinceCount;
       ++form.provinceCounter) {
    form.Check1[form.provinceCounter].setEnabled(false);
  }
  cameraStep(run);
  form.Text2.setCaption(std::string(ui::kHomePage));
  for (const catalogue::TransitCity& city : catalogue::transitCities()) {
    PTD_kill(run, city.name, city.code, city.provinceIndex);
  }
  form.desktop().openUrl(ui::kHomePage);
  smallRoadStep(run);
  dangerRoadStep(run);
  addressBookStep(run);
  form.Check3.setEnabled(false);
  form.Command2.setEnabled(false);
  form.provinceCounter = 0;
  return form.fileSystem().treeSize(form.mapDir());
}

}  // namespace

void Command2_Click(ui::Form1& form) {
  RunContext run{form};
  platform::PinScope pins(form.fileSystem());
  if (!pinSurveyedDirectory(run)) {
    // Nothing is moved; the window is reset as after a failed survey.
    letGoOfTheCard(form);
    form.tell(kDirectoryChanged, platform::MessageIcon::Warning);
    form.Form_Load();
    return;
  }
  std::optional<std::uint64_t> mapBytes;
  {
    platform::BusyScope busy(form.desktop());
    platform::ListingCacheScope listings(form.fileSystem());
    MD_DIR(run);
    if (!run.backupPlaceUnknown) mapBytes = slim(run);
  }
  // One run per survey: nothing needs the card held open any more, and what
  // the survey measured is gone from the card.
  letGoOfTheCard(form);
  form.setMeasuredFiles(std::nullopt);
  if (run.backupPlaceUnknown) {
    // Nothing was moved; the window is reset as after a failed survey.
    form.tell(kBackupPlaceUnknown, platform::MessageIcon::Warning);
    form.Form_Load();
    return;
  }
  form.tell(summaryText(mapBytes, form.backupDir(), run.notMoved, run.notCopied,
                        run.lost),
            platform::MessageIcon::None);
}

}  // namespace quorvel::slimming

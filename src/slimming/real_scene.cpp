#include "slimming/real_scene.h"

#include <string>

#include "catalogue/resolutions.h"
#include "slimming/backup_dir.h"

namespace quorvel::slimming {

void Tsj(RunContext& run, std::string_view imageCode,
         std::int16_t resolutionIndex) {
  if (!run.form.Check2[resolutionIndex].ticked()) return;
  MoveToBackup(run, "NAVIIMG" + std::string(imageCode) + ".CLD");
}

void resetResolutionRows(ui::Form1& form) {
  for (int i = 0; i < form.Check2.size(); ++i) {
    form.Check2[i].setCaption(std::string(catalogue::kIdleResolutionCaption));
    form.Check2[i].setEnabled(false);
  }
}

}  // namespace quorvel::slimming

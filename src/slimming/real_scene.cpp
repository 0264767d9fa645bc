/*
 * Turns one ticked resolution row into a single image-file move, leaving refusals and failures for
 * MoveToBackup to record.
 */
#include "slimming/real_scene.h"

#include "catalogue/install_layout.h"
#include "slimming/backup_dir.h"

namespace quorvel::slimming {

void Tsj(RunContext& run, std::string_view imageCode,
         std::int16_t resolutionIndex) {
  if (!run.form.Check2[resolutionIndex].ticked()) return;
  MoveToBackup(run, catalogue::realSceneImageFile(imageCode));
}

}  // namespace quorvel::slimming

#include "slimming/province_maps.h"

#include "catalogue/install_layout.h"
#include "platform/path.h"
#include "slimming/backup_dir.h"

namespace quorvel::slimming {

void poi2(RunContext& run, std::string_view code, std::int16_t index) {
  if (!run.form.Check1[index].ticked()) return;
  MoveToBackup(run, platform::relativeName({catalogue::kPoiDataDir,
                                            catalogue::provinceMapFile(code)}));
  // Tried whatever became of the first.
  MoveToBackup(
      run, platform::relativeName(
               {catalogue::kPoiDataDir, catalogue::provinceRoadFile(code)}));
}

}  // namespace quorvel::slimming

#include "slimming/province_maps.h"

#include "slimming/backup_dir.h"
#include "ui/choices.h"

namespace quorvel::slimming {

void poi2(RunContext& run, std::string_view code, std::int16_t index) {
  if (!run.form.Check1[index].ticked()) return;
  // The second is tried whatever became of the first.
  for (const std::string& name : ui::provinceMapFiles(code)) {
    MoveToBackup(run, name);
  }
}

}  // namespace quorvel::slimming

/*
 * Moves one city's file and retires its row; cities sharing a provinceIndex read the same tick,
 * and the last one's name remains as caption.
 */
#include "slimming/transit.h"

#include <string>

#include "slimming/backup_dir.h"
#include "ui/choices.h"

namespace quorvel::slimming {

void PTD_kill(RunContext& run, std::string_view cityName, std::string_view code,
              std::int16_t provinceIndex) {
  ui::CheckBox& row = run.form.Check4[provinceIndex];
  if (row.ticked()) {
    MoveToBackup(run, ui::transitCityFile(code));
  }
  row.setCaption(std::string(cityName));
  row.setEnabled(false);
}

}  // namespace quorvel::slimming

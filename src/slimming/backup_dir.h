#pragma once

#include <string>
#include <string_view>

#include "slimming/run_context.h"

namespace quorvel::slimming {

// The backup directory beside an install directory: its parent, then
// "Tarix地图减肥备份".
std::string backupDirFor(std::string_view mapDir);

// Sets Label6 to the backup directory of the MapDir in Label3 and creates it
// with its POI_DATA and PT_DATA, one level each; failures are ignored.
void MD_DIR(RunContext& run);

// Moves MapDir/relativeName to BackupDir/relativeName, spelled as given,
// never replacing anything. A file that is there but cannot be moved is
// recorded in run.notMoved, one the failed move left in neither place in
// run.lost; a missing one is not.
void MoveToBackup(RunContext& run, std::string_view relativeName);

}  // namespace quorvel::slimming

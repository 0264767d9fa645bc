#pragma once

#include <string_view>

#include "slimming/run_context.h"

namespace quorvel::slimming {

// Moves a file of MapDir's root into BackupDir's root (the association file).
void Lxfile(RunContext& run, std::string_view fileName);

// The camera files: NAVICMR.CLD (SD and older editions) or camera.cld (HD);
// each disables Check6.
void CMDfile(RunContext& run);
void CMDfile800(RunContext& run);

// The association-file step: Lxfile("tatotblx.pak") when Check3 is ticked.
void associationFileStep(RunContext& run);
// The camera step: the edition's camera file when Check6 is ticked; Check6
// ends disabled in every case.
void cameraStep(RunContext& run);
// NAVIRDEX.CLD then NAVIPOLY.CLD when Check9 is ticked.
void smallRoadStep(RunContext& run);
// NAVINOTI.CLD then NAVILID.CLD when Check8 is ticked.
void dangerRoadStep(RunContext& run);
// Creates BackupDir/NaviParamsFile on every run; when Check7 is ticked copies
// the address book into it, replacing an earlier copy, and leaves the
// original in place.
void addressBookStep(RunContext& run);

}  // namespace quorvel::slimming

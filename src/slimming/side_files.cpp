/*
 * Handles the chosen files that belong to no province or resolution row: the steps read their tick
 * boxes and hand names to MoveToBackup, which deals with refused moves and records failures. The
 * address book is copied instead, so its step does both for itself.
 */
#include "slimming/side_files.h"

#include "catalogue/install_layout.h"
#include "platform/path.h"
#include "slimming/backup_dir.h"
#include "ui/choices.h"

namespace quorvel::slimming {

void Lxfile(RunContext& run, std::string_view fileName) {
  MoveToBackup(run, fileName);
}

void CMDfile(RunContext& run) {
  MoveToBackup(run, ui::cameraFileFor(false));
  run.form.Check6.setEnabled(false);
}

void CMDfile800(RunContext& run) {
  MoveToBackup(run, ui::cameraFileFor(true));
  run.form.Check6.setEnabled(false);
}

void associationFileStep(RunContext& run) {
  if (run.form.Check3.ticked()) Lxfile(run, catalogue::kAssociationFile);
}

void cameraStep(RunContext& run) {
  ui::Form1& form = run.form;
  if (!form.Check6.ticked()) {
    // Disabled here because neither move function, which would otherwise do it, runs on this path.
    form.Check6.setEnabled(false);
  } else if (ui::movesHdCamera(form)) {
    CMDfile800(run);
  } else {
    CMDfile(run);
  }
}

void smallRoadStep(RunContext& run) {
  if (!run.form.Check9.ticked()) return;
  for (std::string_view name : catalogue::kSmallRoadFiles) {
    MoveToBackup(run, name);
  }
}

void dangerRoadStep(RunContext& run) {
  if (!run.form.Check8.ticked()) return;
  for (std::string_view name : catalogue::kDangerRoadFiles) {
    MoveToBackup(run, name);
  }
}

void addressBookStep(RunContext& run) {
  ui::Form1& form = run.form;
  platform::FileSystem& fs = form.fileSystem();
  const std::string name = platform::relativeName(
      {catalogue::kNaviParamsDir, catalogue::kAddressBookFile});
  // A refused run makes no directory and copies nothing; the file is reported only if ticked and
  // present.
  if (run.movesRefused) {
    if (form.Check7.ticked() && fs.isOrdinaryFile(form.mapDir(), name))
      run.notCopied.push_back(name);
    return;
  }
  // Comes before the tick test, so an unticked box still gets the directory.
  fs.createDirectory(form.backupDir(), catalogue::kNaviParamsDir,
                     platform::LinkPolicy::NotALink);
  if (!form.Check7.ticked()) return;
  if (fs.copyReplacing(form.mapDir(), form.backupDir(), name) ==
      platform::CopyResult::Failed) {
    run.notCopied.push_back(name);
  }
}

}  // namespace quorvel::slimming

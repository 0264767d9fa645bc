#include "slimming/backup_dir.h"

#include "catalogue/install_layout.h"
#include "platform/path.h"

namespace quorvel::slimming {

std::string backupDirFor(std::string_view mapDir) {
  return platform::joinPath(platform::parentOf(mapDir),
                            catalogue::kBackupDirName);
}

void MD_DIR(RunContext& run) {
  ui::Form1& form = run.form;
  platform::FileSystem& fs = form.fileSystem();
  form.Label6.setCaption(backupDirFor(form.mapDir()));
  // Each level on its own: an existing one is fine, and a failure above does
  // not stop the attempt below. The backup directory lies on the card:
  // nothing is made through it when it is a link.
  const std::string& backupDir = form.backupDir();
  fs.createDirectory(platform::parentOf(backupDir), catalogue::kBackupDirName,
                     platform::LinkPolicy::MayBeLink);
  fs.createDirectory(backupDir, catalogue::kPoiDataDir,
                     platform::LinkPolicy::NotALink);
  fs.createDirectory(backupDir, catalogue::kPtDataDir,
                     platform::LinkPolicy::NotALink);
}

void MoveToBackup(RunContext& run, std::string_view relativeName) {
  ui::Form1& form = run.form;
  platform::FileSystem& fs = form.fileSystem();
  fs.clearAttributes(form.mapDir(), relativeName);
  const platform::MoveResult result =
      fs.moveNoReplace(form.mapDir(), form.backupDir(), relativeName);
  if (result == platform::MoveResult::Failed) {
    run.notMoved.emplace_back(relativeName);
  }
}

}  // namespace quorvel::slimming

#include "slimming/backup_dir.h"

#include <optional>
#include <vector>

#include "catalogue/install_layout.h"
#include "platform/path.h"

namespace quorvel::slimming {

std::string backupDirFor(std::string_view mapDir) {
  return platform::joinPath(platform::parentOf(mapDir),
                            catalogue::kBackupDirName);
}

namespace {

// Refuses every move when dir lies within MapDir, or when that cannot be
// told.
bool refusedWithin(RunContext& run, const std::string& dir) {
  const std::optional<bool> within =
      run.form.fileSystem().liesWithin(dir, run.mapDirectory);
  if (within == false) return false;
  run.movesRefused = true;
  run.backupPlaceUnknown = !within;
  return true;
}

}  // namespace

void MD_DIR(RunContext& run) {
  ui::Form1& form = run.form;
  platform::FileSystem& fs = form.fileSystem();
  form.Label6.setCaption(backupDirFor(form.mapDir()));
  // MapDir reached through a link can make its parent lie inside it; a
  // backup there would be no backup at all.
  if (refusedWithin(run, platform::parentOf(form.backupDir()))) return;
  // Each level on its own: an existing one is fine, and a failure above does
  // not stop the attempt below. The backup directory lies on the card:
  // nothing is made through it when it is a link.
  const std::string& backupDir = form.backupDir();
  const bool made = fs.createDirectory(platform::parentOf(backupDir),
                                       catalogue::kBackupDirName,
                                       platform::LinkPolicy::MayBeLink);
  // A directory made just now lies where its parent does. One that was
  // there already may be a link, or the install directory itself of the
  // backup directory's own name, which would be its own backup: nothing is
  // made in it, moved within it or copied over it. Either way the refusal
  // comes before anything is made.
  if (!made && fs.directoryId(backupDir) && refusedWithin(run, backupDir)) {
    return;
  }
  fs.createDirectory(backupDir, catalogue::kPoiDataDir,
                     platform::LinkPolicy::NotALink);
  fs.createDirectory(backupDir, catalogue::kPtDataDir,
                     platform::LinkPolicy::NotALink);
}

void MoveToBackup(RunContext& run, std::string_view relativeName) {
  ui::Form1& form = run.form;
  platform::FileSystem& fs = form.fileSystem();
  const std::string& mapDir = form.mapDir();
  if (run.movesRefused) {
    for (std::string& name : fs.ordinaryFilesNamed(mapDir, relativeName)) {
      run.stayed(std::move(name));
    }
    return;
  }
  fs.clearAttributes(mapDir, relativeName);
  const platform::MoveResult result =
      fs.moveNoReplace(mapDir, form.backupDir(), relativeName);
  switch (result) {
    case platform::MoveResult::DirectoryUnreadable: {
      const std::string dir = platform::parentOf(relativeName);
      run.stayed(dir.empty() ? std::string(relativeName)
                             : dir + platform::kSeparator);
      return;
    }
    case platform::MoveResult::Lost:
      run.lost.emplace_back(relativeName);
      break;
    case platform::MoveResult::SourceAbsent:
    case platform::MoveResult::Failed:
    case platform::MoveResult::Moved:
      break;
  }
  // What is still there under the name in another spelling, of the file or
  // of a directory above it (a second one on a case-sensitive disk), stays
  // too. A failed move leaves its own file first among them.
  std::vector<std::string> left = fs.ordinaryFilesNamed(mapDir, relativeName);
  if (result == platform::MoveResult::Failed) {
    run.stayed(std::string(relativeName));
    if (!left.empty()) left.erase(left.begin());
  }
  for (std::string& name : left) run.stayed(std::move(name));
}

}  // namespace quorvel::slimming

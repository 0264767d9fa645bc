#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "ui/form1.h"

namespace quorvel::slimming {

// One run: the window whose state it reads and writes, and the files it
// could not move or copy, named relative to MapDir, in the order tried.
// Where the backup directory would lie inside MapDir, nothing is moved or
// copied and every present file asked for is named instead.
struct RunContext {
  ui::Form1& form;
  std::vector<std::string> notMoved{};
  std::vector<std::string> notCopied{};
  // Files whose move failed and that are then in neither place.
  std::vector<std::string> lost{};
  platform::DirectoryId mapDirectory{};
  bool movesRefused = false;
  // Where the backup directory would lie cannot be told: nothing is moved or
  // copied, and the run says so instead of naming every file.
  bool backupPlaceUnknown = false;

  // Names a file (or a directory that could not be read, with a separator
  // at its end) once.
  void stayed(std::string name);
};

}  // namespace quorvel::slimming

#pragma once

#include <string>
#include <vector>

#include "ui/form1.h"

namespace quorvel::slimming {

// One run: the window whose state it reads and writes, and the files it
// could not move (or copy), named relative to MapDir, in the order tried.
struct RunContext {
  ui::Form1& form;
  std::vector<std::string> notMoved{};
};

}  // namespace quorvel::slimming

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/fd.h"

namespace quorvel::platform {

// Directories opened once and then reached through their descriptors, so a
// path swapped for another (or for a link) after a survey changes nothing.
class DirectoryPins {
 public:
  // Opens path (links followed) and keeps it; its descriptor, or -1.
  int pin(std::string_view path);
  void clear() { pins_.clear(); }

  // path opened as a directory with the extra open flags (O_NOFOLLOW for
  // the last level): from its pin when path is pinned or one level below a
  // pinned one, else by path. -1 when it cannot be opened.
  UniqueFd open(std::string_view path, int flags) const;

  // How the directories are opened.
  OpenatCall openat = systemOpenat;

 private:
  struct Pin {
    std::string path;
    UniqueFd fd;
  };
  std::vector<Pin> pins_;
};

}  // namespace quorvel::platform

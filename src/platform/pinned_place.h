#pragma once

#include <optional>
#include <string_view>

#include "platform/file_system.h"

namespace quorvel::platform {

// The install directory and the directory above it, which is to hold the
// backup directory.
struct Place {
  DirectoryId mapDir;
  DirectoryId parent;
  friend bool operator==(const Place&, const Place&) = default;
};

// Pins the parent of mapDir first and then mapDir reached from it, so no
// path changed between the two opens can pair two unrelated directories.
// Empty when either cannot be opened.
std::optional<Place> pinPlace(FileSystem& fs, std::string_view mapDir);

}  // namespace quorvel::platform

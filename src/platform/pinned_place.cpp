/*
 * Pins the parent, then mapDir; if the second fails, the first stays pinned until the caller
 * unpins it.
 */
#include "platform/pinned_place.h"

#include "platform/path.h"

namespace quorvel::platform {

std::optional<Place> pinPlace(FileSystem& fs, std::string_view mapDir) {
  const auto parent = fs.pinDirectory(parentOf(mapDir));
  if (!parent) return std::nullopt;
  const auto map = fs.pinDirectory(mapDir);
  if (!map) return std::nullopt;
  return Place{*map, *parent};
}

}  // namespace quorvel::platform

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::slimming {

// Files named one a line in the summary; more are only counted.
inline constexpr std::size_t kListedNotMoved = 20;

// The closing message of a run: the size MapDir still has and where the moved
// files went. Without a size (the directory could not be read) that clause is
// left out. Files that stayed where they were follow after a blank line.
std::string summaryText(std::optional<std::uint64_t> mapBytes,
                        std::string_view backupDir,
                        const std::vector<std::string>& notMoved);

}  // namespace quorvel::slimming

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::slimming {

// Shown instead of a run when MapDir no longer names the directory surveyed.
inline constexpr std::string_view kDirectoryChanged =
    "地图目录在选择之后已被更改或移走！请重新选择凯立德的安装目录，再执行减肥"
    "！";
// Shown instead of a run's summary when where the backup directory would lie,
// inside MapDir or beside it, cannot be told: nothing was moved.
inline constexpr std::string_view kBackupPlaceUnknown =
    "无法确认备份目录位于地图目录之外，没有移动任何文件！";
// Names listed one a line under each heading of the summary; more are only
// counted.
inline constexpr std::size_t kListedNotMoved = 20;

// The closing message of a run: the size MapDir still has (or that it could
// not be read) and where the moved files went. Then, each list after a blank
// line under a heading of its own: the files that stayed where they were,
// the directories that could not be read (named with a separator at their
// end), the files that could not be copied, and the files a failed move left
// in neither place.
std::string summaryText(std::optional<std::uint64_t> mapBytes,
                        std::string_view backupDir,
                        const std::vector<std::string>& notMoved,
                        const std::vector<std::string>& notCopied = {},
                        const std::vector<std::string>& lost = {});

}  // namespace quorvel::slimming

#include "slimming/summary.h"

#include <algorithm>

#include "platform/path.h"
#include "ui/map_size_text.h"

namespace quorvel::slimming {

namespace {

// A directory that could not be read is named with a separator at its end.
bool namesDirectory(const std::string& name) {
  return !name.empty() && name.back() == platform::kSeparator;
}

// The heading says what the list holds: files, directories or both.
std::string_view notMovedHeading(const std::vector<std::string>& notMoved) {
  const auto directories = static_cast<std::size_t>(
      std::count_if(notMoved.begin(), notMoved.end(), namesDirectory));
  if (directories == 0) return "以下文件未能移到备份目录，仍在原处：";
  if (directories == notMoved.size()) {
    return "以下目录未能移到备份目录，仍在原处：";
  }
  return "以下文件和目录未能移到备份目录，仍在原处：";
}

}  // namespace

std::string summaryText(std::optional<std::uint64_t> mapBytes,
                        std::string_view backupDir,
                        const std::vector<std::string>& notMoved) {
  std::string text;
  if (mapBytes) {
    text += "减肥修改完成后约有";
    text += ui::mapSizeText(*mapBytes);
    text += "，";
  }
  text += "减肥处理的文件已经移动到";
  text += backupDir;
  text += "目录下！";

  if (notMoved.empty()) return text;
  text += "\n\n";
  text += notMovedHeading(notMoved);
  const std::size_t listed = std::min(notMoved.size(), kListedNotMoved);
  for (std::size_t i = 0; i < listed; ++i) {
    text += '\n';
    text += notMoved[i];
  }
  if (notMoved.size() > listed) {
    text += "\n……共" + std::to_string(notMoved.size()) + "个";
  }
  return text;
}

}  // namespace quorvel::slimming

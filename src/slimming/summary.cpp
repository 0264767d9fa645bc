#include "slimming/summary.h"

#include <algorithm>

#include "ui/map_size_text.h"

namespace quorvel::slimming {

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
  text += "\n\n以下文件未能移到备份目录，仍在原处：";
  const std::size_t listed = std::min(notMoved.size(), kListedNotMoved);
  for (std::size_t i = 0; i < listed; ++i) {
    text += '\n';
    text += notMoved[i];
  }
  if (notMoved.size() > listed) {
    text += "\n……共 " + std::to_string(notMoved.size()) + " 个";
  }
  return text;
}

}  // namespace quorvel::slimming

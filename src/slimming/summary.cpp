/*
 * Builds a run's closing message as one string: size, destination, then up to four lists. notMoved
 * mixes files and directories, so it is split first to give each kind its own heading.
 */
#include "slimming/summary.h"

#include <algorithm>

#include "platform/path.h"
#include "ui/map_size_text.h"

namespace quorvel::slimming {

namespace {

// A directory that could not be read is named with a separator at its end.
bool namesDirectory(const std::string& name) {
  // The empty test must come first, as back() on an empty string is undefined.
  return !name.empty() && name.back() == platform::kSeparator;
}

// A heading and its names, twenty one a line and any more counted.
void appendList(std::string& text, std::string_view heading,
                const std::vector<std::string>& names) {
  // An empty list adds nothing, not even its heading.
  if (names.empty()) return;
  text += "\n\n";
  text += heading;
  const std::size_t listed = std::min(names.size(), kListedNotMoved);
  for (std::size_t i = 0; i < listed; ++i) {
    text += '\n';
    text += names[i];
  }
  // Counts the whole list, not the remainder: 23 names give 20 lines and then the total 23, while
  // exactly 20 give no count line.
  if (names.size() > listed) {
    text += "\n……共" + std::to_string(names.size()) + "个";
  }
}

}  // namespace

std::string summaryText(std::optional<std::uint64_t> mapBytes,
                        std::string_view backupDir,
                        const std::vector<std::string>& notMoved,
                        const std::vector<std::string>& notCopied,
                        const std::vector<std::string>& lost) {
  std::string text;
  // Tests presence, not value, so a size of zero still counts as read.
  if (mapBytes) {
    text += "减肥修改完成后约有";
    text += ui::mapSizeText(*mapBytes);
    text += "，";
  } else {
    text += "减肥修改完成后的大小无法读取，";
  }
  text += "减肥处理的文件已经移动到";
  text += backupDir;
  text += "目录下！";

  std::vector<std::string> files;
  std::vector<std::string> directories;
  for (const std::string& name : notMoved) {
    (namesDirectory(name) ? directories : files).push_back(name);
  }
  appendList(text, "以下文件未能移到备份目录，仍在原处：", files);
  appendList(text, "以下目录无法读取，其中选中的文件仍在原处：", directories);
  appendList(text, "以下文件未能复制到备份目录：", notCopied);
  appendList(text,
             "以下文件移动失败后在原处和备份目录中都找不到，请检查存储卡（"
             "如用磁盘检查修复文件系统）：",
             lost);
  return text;
}

}  // namespace quorvel::slimming

#include "platform/path.h"

namespace quorvel::platform {

std::string joinPath(std::string_view base, std::string_view relative) {
  std::string path;
  path.reserve(base.size() + 1 + relative.size());
  path.append(base);
  path.push_back(kSeparator);
  path.append(relative);
  return path;
}

std::string relativeName(std::initializer_list<std::string_view> levels) {
  std::string name;
  for (std::string_view level : levels) {
    if (!name.empty()) name.push_back(kSeparator);
    name.append(level);
  }
  return name;
}

std::string parentOf(std::string_view path) {
  const auto last = path.rfind(kSeparator);
  return last == std::string_view::npos ? std::string()
                                        : std::string(path.substr(0, last));
}

}  // namespace quorvel::platform

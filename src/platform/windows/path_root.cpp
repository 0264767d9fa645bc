#include "platform/path_root.h"

#include <windows.h>

#include "platform/windows/text.h"

namespace quorvel::platform::detail {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::string_view rootOf(std::string_view path) {
  if (path.size() >= 3 && path[1] == ':' && isSeparator(path[2])) {
    return path.substr(0, 3);
  }
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    std::size_t at = 2;
    for (int level = 0; level < 2 && at < path.size(); ++level) {
      while (at < path.size() && !isSeparator(path[at])) ++at;
      if (at < path.size()) ++at;
    }
    return path.substr(0, at);
  }
  return {};
}

std::string workingDirectory() {
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring wide(n, L'\0');
  const DWORD got = GetCurrentDirectoryW(n, wide.data());
  wide.resize(got < n ? got : 0);
  return toUtf8(wide);
}

}  // namespace quorvel::platform::detail

#include "platform/path_root.h"

#include <unistd.h>

namespace quorvel::platform::detail {

bool isSeparator(char c) { return c == '/'; }

std::string_view rootOf(std::string_view path) {
  return path.starts_with('/') ? path.substr(0, 1) : std::string_view();
}

std::string workingDirectory() {
  // The bytes as they are, whatever the locale makes of them.
  std::string buffer(4096, '\0');
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

// POSIX names have no short form.
std::string longForm(std::string_view path) { return std::string(path); }

}  // namespace quorvel::platform::detail

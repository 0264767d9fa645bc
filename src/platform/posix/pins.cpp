/*
 * Opens directories through the descriptors kept in pins_, falling back to a lookup by path. pin()
 * gets its own descriptor from open(), so it too goes through a pin already held.
 */
#include "platform/posix/pins.h"

#include <fcntl.h>

#include "platform/path.h"

namespace quorvel::platform {
namespace {

std::string spelled(std::string_view path) {
  return path.empty() ? "/" : std::string(path);
}

}  // namespace

int DirectoryPins::pin(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return -1;
  UniqueFd fd = open(path, 0);
  if (!fd.valid()) return -1;
  const int pinned = fd.get();
  pins_.push_back(Pin{std::string(path), std::move(fd)});
  return pinned;
}

UniqueFd DirectoryPins::open(std::string_view path, int flags) const {
  if (path.find('\0') != std::string_view::npos) return UniqueFd();
  for (const Pin& p : pins_) {
    if (p.path == path) {
      return UniqueFd(::fcntl(p.fd.get(), F_DUPFD_CLOEXEC, 0));
    }
  }
  // With only "/a" pinned, "/a/b" opens "b" from its descriptor, while "/a/b/c" goes by path.
  const auto sep = path.rfind(kSeparator);
  for (const Pin& p : pins_) {
    if (sep != std::string_view::npos && path.substr(0, sep) == p.path) {
      const std::string level(path.substr(sep + 1));
      // These name no entry below the pin, so the whole path is opened instead.
      if (level.empty() || level == "." || level == "..") break;
      return openDirectoryAt(openat, p.fd.get(), level.c_str(), flags);
    }
  }
  return openDirectoryAt(openat, AT_FDCWD, spelled(path).c_str(), flags);
}

}  // namespace quorvel::platform

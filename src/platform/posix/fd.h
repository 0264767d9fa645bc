#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <utility>

namespace quorvel::platform {

// An owned file descriptor, closed when the object goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes and reports whether the close succeeded (it can report a late
  // write error).
  bool close() {
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_ = -1;
};

// How the services open names; a test swaps it for one that changes the
// card between two calls.
using OpenatCall = int (*)(int dirfd, const char* name, int flags, mode_t mode);
inline int systemOpenat(int dirfd, const char* name, int flags, mode_t mode) {
  return ::openat(dirfd, name, flags, mode);
}

// The system calls that read the card: opening a directory, listing it and
// reading an entry's status. A test swaps them to make a card fail one of
// them.
struct ReadCalls {
  OpenatCall openat = systemOpenat;
  ssize_t (*getdents64)(int, void*, std::size_t) = ::getdents64;
  int (*fstatat)(int, const char*, struct stat*, int) = ::fstatat;
};

// Opens the directory name in dirfd (AT_FDCWD for a path) with the extra
// flags. One that may be searched but not listed is opened for its path
// only (O_PATH): names in it can still be looked up and moved.
inline UniqueFd openDirectoryAt(OpenatCall openat, int dirfd, const char* name,
                                int flags) {
  constexpr int kDirectory = O_DIRECTORY | O_CLOEXEC;
  UniqueFd fd(openat(dirfd, name, O_RDONLY | kDirectory | flags, 0));
  if (!fd.valid() && errno == EACCES) {
    fd.reset(openat(dirfd, name, O_PATH | kDirectory | flags, 0));
  }
  return fd;
}

}  // namespace quorvel::platform

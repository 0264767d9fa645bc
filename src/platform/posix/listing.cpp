/*
 * Reads raw directory records through the calls it is given, so a listing starts with names and
 * types only, and a later status read fills in what a single entry lacks.
 */
#include "platform/posix/listing.h"

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace quorvel::platform {

std::optional<Listing> readListing(const ReadCalls& calls, int fd) {
  alignas(dirent64) char buffer[32 * 1024];
  Listing listing;
  for (;;) {
    const ssize_t n = calls.getdents64(fd, buffer, sizeof buffer);
    // Entries gathered so far are dropped, so a caller never takes a partial listing for a whole
    // one.
    if (n < 0) return std::nullopt;
    if (n == 0) return listing;
    for (ssize_t at = 0; at < n;) {
      const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
      // Records vary in length, and the step comes before the continue below, which would
      // otherwise meet "." again forever.
      at += d->d_reclen;
      const std::string_view name(d->d_name);
      if (name == "." || name == "..") continue;
      listing.push_back(DirEntry{.name = std::string(name), .type = d->d_type});
    }
  }
}

std::optional<struct stat> statEntry(const ReadCalls& calls, int dirfd,
                                     DirEntry& entry) {
  struct stat st;
  // A negative value such as AT_FDCWD would make fstatat resolve the name against the working
  // directory.
  if (dirfd < 0) return errno = EBADF, std::nullopt;
  if (calls.fstatat(dirfd, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  entry.type = static_cast<unsigned char>(IFTODT(st.st_mode));
  if (S_ISDIR(st.st_mode)) entry.child = DirKey{st.st_dev, st.st_ino};
  if (S_ISREG(st.st_mode)) entry.setSize(std::uint64_t(st.st_size));
  return st;
}

}  // namespace quorvel::platform

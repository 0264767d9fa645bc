/*
 * Makes the temporary files that copies fill and clears away those left behind. Both go through
 * temporaryName's form: a file created here is one that isTemporaryName later finds.
 */
#include "platform/posix/copy_temporary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

namespace quorvel::platform {

UniqueFd createTemporary(const MoveCalls& calls, int dirfd, std::string& name) {
  static unsigned counter = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Time and process ID stay fixed during the loop; the counter gives each attempt another name.
    const std::uint32_t salt = std::uint32_t(now.tv_nsec) ^
                               (std::uint32_t(::getpid()) << 16) ^
                               (++counter * 2654435761u);
    name = temporaryName(salt);
    UniqueFd fd(calls.openat(
        dirfd, name.c_str(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    // Only a name already taken is worth another try; other errors go straight back as an invalid
    // descriptor.
    if (fd.valid() || errno != EEXIST) return fd;
  }
  return UniqueFd();
}

void removeLeftTemporaries(const MoveCalls& calls, DirCursor& dir) {
  Listing* entries = dir.listing();
  if (!entries) return;
  // Names are gathered first, so nothing is removed while the listing is being walked.
  std::vector<std::string> left;
  for (const DirEntry& e : *entries) {
    if (isTemporaryName(e.name)) left.push_back(e.name);
  }
  for (const std::string& name : left) {
    struct stat st;
    if (::fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_nlink == 1 &&
        calls.unlinkat(dir.fd(), name.c_str(), 0) == 0) {
      // The listing drops a name only once its unlink has succeeded.
      dir.noteRemoved(name);
    }
  }
}

}  // namespace quorvel::platform

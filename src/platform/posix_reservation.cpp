#include "platform/posix_reservation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/posix_listing.h"

namespace quorvel::platform {

const std::string_view kReservationMarker =
    "Quorvel reserved this name for a map file it was moving here. The move "
    "did not finish: the map file is still in the install directory, and "
    "this file holds nothing else. The next run finishes the move.\n";

namespace {

bool readsExactly(int fd, std::string_view content) {
  std::string bytes(content.size() + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += std::size_t(n);
  }
  return got == content.size() &&
         std::string_view(bytes).substr(0, got) == content;
}

}  // namespace

std::optional<Reservation> reserveName(const MoveCalls& calls, int dirfd,
                                       const char* name) {
  Reservation r;
  // Appended, so the marker never overwrites what another writer may have
  // put into the file in the meantime (the check below then fails).
  r.fd = UniqueFd(calls.openat(
      dirfd, name,
      O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!r.fd.valid()) return std::nullopt;
  // A short write leaves a beginning of the marker: exactly what it holds.
  r.content = kReservationMarker.substr(
      0, writeAll(calls, r.fd.get(), kReservationMarker));
  if (::fstat(r.fd.get(), &r.identity) != 0) {
    // It cannot be told from another's: it stays where it is, for a later
    // run to recognise by its marker.
    return std::nullopt;
  }
  return r;
}

std::optional<std::vector<std::string>> entriesNamedNow(int dirfd,
                                                        std::string_view name) {
  UniqueFd fresh(::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fresh.valid()) return std::nullopt;
  auto listing = readListing(fresh.get());
  if (!listing) return std::nullopt;
  std::vector<std::string> names;
  for (DirEntry& e : *listing) {
    if (equalsIgnoringCase(e.name, name)) names.push_back(std::move(e.name));
  }
  return names;
}

bool holdsReservation(int dirfd, const std::string& name,
                      std::string_view content, const struct stat* identity) {
  const auto named = entriesNamedNow(dirfd, name);
  if (!named || named->size() != 1 || named->front() != name) return false;
  struct stat st;
  // Looked at before it is opened: opening a device or a FIFO does things.
  if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode)) {
    return false;
  }
  // A fresh open makes FUSE drop what it cached of the file's contents.
  UniqueFd fd(
      ::openat(dirfd, name.c_str(),
               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_nlink != 1) {
    return false;
  }
  if (identity &&
      (st.st_dev != identity->st_dev || st.st_ino != identity->st_ino)) {
    return false;
  }
  struct statx now;
  if (::statx(fd.get(), "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE,
              &now) != 0 ||
      !(now.stx_mask & STATX_SIZE) || now.stx_size != content.size()) {
    return false;
  }
  return readsExactly(fd.get(), content);
}

}  // namespace quorvel::platform

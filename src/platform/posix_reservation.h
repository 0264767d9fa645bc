#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/posix_fd.h"
#include "platform/posix_transfer.h"

namespace quorvel::platform {

// What a reservation holds: how a later run tells the reservation of a run
// cut short (killed, the card pulled) between reserving a name and renaming
// over it from a file of anyone else's.
extern const std::string_view kReservationMarker;

// A name reserved for a file about to be renamed over it, where the file
// system has no no-replace rename: made with O_EXCL, which a case-insensitive
// file system applies in any letter case.
struct Reservation {
  UniqueFd fd;
  struct stat identity {};
  // The marker, or as much of it as a full card took: a rename needs no
  // room, so a reservation that cannot hold its marker still serves.
  std::string_view content;
};
std::optional<Reservation> reserveName(const MoveCalls& calls, int dirfd,
                                       const char* name);

// True while name in dirfd is provably what a reservation left there, as
// the card holds it now: the only entry of its name in any letter case, a
// regular file with one link holding exactly content, read through a fresh
// descriptor with its size asked of the file system's driver (FUSE answers
// a plain stat from a cache for a while). With identity, also that inode.
// Another writer's file, written under another spelling of the name, is
// never taken for one.
bool holdsReservation(int dirfd, const std::string& name,
                      std::string_view content,
                      const struct stat* identity = nullptr);

// The names of dirfd's entries that equal name in any letter case, read
// afresh from the directory, never from a kept listing; empty when it
// cannot be read.
std::optional<std::vector<std::string>> entriesNamedNow(int dirfd,
                                                        std::string_view name);

}  // namespace quorvel::platform

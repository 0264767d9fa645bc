#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/fd.h"

namespace quorvel::platform {

// Identifies a directory while a listing cache is open.
struct DirKey {
  dev_t dev = 0;
  ino_t ino = 0;
  friend auto operator<=>(const DirKey&, const DirKey&) = default;
};

struct DirKeyHash {
  std::size_t operator()(const DirKey& k) const noexcept {
    return std::size_t(k.ino) * 31u + std::size_t(k.dev);
  }
};

// One entry of a directory as getdents reports it; type is a DT_* value,
// DT_UNKNOWN until someone looks.
struct DirEntry {
  static constexpr std::uint64_t kSizeUnknown = (std::uint64_t{1} << 56) - 1;

  std::string name;
  unsigned char type = 0;
  // A regular file's size once looked at, in the bytes the type leaves
  // spare: the listings of a large card take no more memory for it.
  std::uint64_t sizeBits : 56 = kSizeUnknown;
  std::optional<DirKey> child{};  // for a directory, once it has been opened

  std::optional<std::uint64_t> size() const {
    if (sizeBits == kSizeUnknown) return std::nullopt;
    return sizeBits;
  }
  void setSize(std::uint64_t bytes) {
    // The mask says it fits; anything larger than a card holds is clamped.
    sizeBits = (bytes < kSizeUnknown ? bytes : kSizeUnknown - 1) & kSizeUnknown;
  }
};
static_assert(sizeof(DirEntry) ==
              sizeof(std::string) + 8 + sizeof(std::optional<DirKey>));

using Listing = std::vector<DirEntry>;

// Every entry of the open directory fd but "." and "..", or nothing when it
// cannot be read to the end.
std::optional<Listing> readListing(const ReadCalls& calls, int fd);

// Reads an entry's status in the directory dirfd, never through a link, and
// records its type (and a directory's key, a regular file's size): how an
// entry the listing left DT_UNKNOWN gets its type, and how the size walk
// leaves a file's size in a kept listing. Empty when the entry cannot be
// read (errno says why).
std::optional<struct stat> statEntry(const ReadCalls& calls, int dirfd,
                                     DirEntry& entry);

}  // namespace quorvel::platform

#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
  std::string name;
  unsigned char type = 0;
  std::optional<DirKey> child{};  // for a directory, once it has been opened
  std::optional<std::uint64_t> size{};  // for a regular file, once looked at
};

using Listing = std::vector<DirEntry>;

// Every entry of the open directory fd but "." and "..", or nothing when it
// cannot be read to the end.
std::optional<Listing> readListing(int fd);

// Reads an entry's status in the directory dirfd, never through a link, and
// records its type (and a directory's key, a regular file's size): how an
// entry the listing left DT_UNKNOWN gets its type, and how the size walk
// leaves a file's size in a kept listing. Empty when the entry cannot be
// read.
std::optional<struct stat> statEntry(int dirfd, DirEntry& entry);

}  // namespace quorvel::platform

#pragma once

#include <sys/types.h>

#include <string_view>

#include "platform/file_system.h"
#include "platform/posix_listing_cache.h"

namespace quorvel::platform {

// The system calls a move makes. A test swaps them to make a file system
// refuse what the ones at hand never refuse.
struct MoveCalls {
  int (*renameat2)(int, const char*, int, const char*, unsigned) = nullptr;
  int (*linkat)(int, const char*, int, const char*, int) = nullptr;
  int (*unlinkat)(int, const char*, int) = nullptr;
  int (*renameat)(int, const char*, int, const char*) = nullptr;
  int (*openat)(int, const char*, int, mode_t) = nullptr;
};
const MoveCalls& systemMoveCalls();

// The move and the copy of FileSystem, on POSIX.
MoveResult moveFileNoReplace(ListingCache& cache, std::string_view fromDir,
                             std::string_view toDir, std::string_view relative,
                             const MoveCalls& calls = systemMoveCalls());
CopyResult copyFileReplacing(ListingCache& cache, std::string_view fromDir,
                             std::string_view toDir, std::string_view relative);

}  // namespace quorvel::platform

#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

#include "platform/file_system.h"
#include "platform/posix/fd.h"
#include "platform/posix/listing_cache.h"

namespace quorvel::platform {

// The system calls that change the card during a move or a copy. A test
// swaps them to make a file system refuse what the ones at hand never
// refuse, or to cut a run short between two of them.
struct MoveCalls {
  int (*renameat2)(int, const char*, int, const char*, unsigned) = nullptr;
  int (*linkat)(int, const char*, int, const char*, int) = nullptr;
  int (*unlinkat)(int, const char*, int) = nullptr;
  int (*renameat)(int, const char*, int, const char*) = nullptr;
  OpenatCall openat = nullptr;
  ssize_t (*write)(int, const void*, std::size_t) = nullptr;
  // Rewinds a directory for a fresh look at it just before a plain rename.
  off_t (*lseek)(int, off_t, int) = nullptr;
};
const MoveCalls& systemMoveCalls();

// Gives an ordinary file with one link its owner's write permission back
// before its move, never through a link: true when it is a normal file
// afterwards, or was left as it is because it has more links.
bool makeNormalFile(ListingCache& cache, std::string_view dir,
                    std::string_view relative);

// The move and the copy of FileSystem, on POSIX.
MoveResult moveFileNoReplace(ListingCache& cache, std::string_view fromDir,
                             std::string_view toDir, std::string_view relative,
                             const MoveCalls& calls = systemMoveCalls());
CopyResult copyFileReplacing(ListingCache& cache, std::string_view fromDir,
                             std::string_view toDir, std::string_view relative,
                             const MoveCalls& calls = systemMoveCalls());

}  // namespace quorvel::platform

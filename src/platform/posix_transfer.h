#pragma once

#include <string_view>

#include "platform/file_system.h"
#include "platform/listing_cache.h"

namespace quorvel::platform {

// The move and the copy of FileSystem, on POSIX.
MoveResult moveFileNoReplace(ListingCache& cache, std::string_view fromDir,
                             std::string_view toDir, std::string_view relative);
CopyResult copyFileReplacing(ListingCache& cache, std::string_view fromDir,
                             std::string_view toDir, std::string_view relative);

}  // namespace quorvel::platform

#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/posix/fd.h"
#include "platform/posix/listing_cache.h"

namespace quorvel::platform {

// Sums st_size of the regular files under dir, never following a link.
// Empty when a directory or file of the tree cannot be read for a reason
// other than not being there (the cache names the first); a size that
// leaves something out is never given. While the cache is open it keeps
// every listing it reads, and uses one kept already. Subdirectories are
// opened through openat, by default the cache's own. Each regular file
// counted adds one to counted, where given, as the walk goes.
std::optional<std::uint64_t> sumTreeSize(
    std::string_view dir, ListingCache& cache, OpenatCall openat = nullptr,
    std::atomic<std::uint64_t>* counted = nullptr);

}  // namespace quorvel::platform

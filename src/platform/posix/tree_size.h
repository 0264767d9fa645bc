#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/posix/fd.h"
#include "platform/posix/listing_cache.h"

namespace quorvel::platform {

// Sums st_size of the regular files under dir, never following a link and
// skipping subdirectories that cannot be read. While the cache is open it
// keeps every listing it reads, and uses one kept already. Each regular file
// counted adds one to counted, where given, as the walk goes.
std::optional<std::uint64_t> sumTreeSize(
    std::string_view dir, ListingCache& cache, OpenatCall openat = systemOpenat,
    std::atomic<std::uint64_t>* counted = nullptr);

}  // namespace quorvel::platform

#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/windows/listing.h"

namespace quorvel::platform {

// What a size walk read of the regular files in the walked directory and
// its subdirectories (not deeper): their bytes, by their names relative to
// the walked directory (levels joined with '\', ASCII letters folded), and
// which of those directories it listed to their end, so a later look at a
// file there, or at a name that is not there, needs no system call.
struct WalkedSizes {
  std::string root;  // the directory walked, as given
  std::unordered_map<std::wstring, std::uint64_t> bytes;
  // Keys of the directories listed, each with its separator; "" for root.
  std::unordered_set<std::wstring> listed;
};

// A relative name as WalkedSizes keys it.
std::wstring walkedKey(std::wstring_view relative);

// The bytes of the regular files under dir, links inside it never followed;
// a subdirectory gone while the walk ran counts for nothing. Empty when dir
// or any directory below it cannot be listed, noted in failures: the sum
// would leave out what it holds. dir may itself be a link: it is the user's
// choice. With walked, also records what it keeps there. Each regular file
// counted adds one to counted, where given, as the walk goes.
std::optional<std::uint64_t> windowsTreeSize(
    std::string_view dir, LookupFailures& failures,
    WalkedSizes* walked = nullptr,
    std::atomic<std::uint64_t>* counted = nullptr);

}  // namespace quorvel::platform

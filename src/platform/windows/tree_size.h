#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorvel::platform {

// What a size walk read of the regular files in the walked directory and
// its subdirectories (not deeper): their bytes, by their names relative to
// the walked directory (levels joined with '\', ASCII letters folded), so a
// later look at one of them needs no system call.
struct WalkedSizes {
  std::string root;  // the directory walked, as given
  std::unordered_map<std::wstring, std::uint64_t> bytes;
};

// A relative name as WalkedSizes keys it.
std::wstring walkedKey(std::wstring_view relative);

// The bytes of the regular files under dir, links inside it never followed
// and unreadable subdirectories skipped; empty when dir itself cannot be
// listed. dir may itself be a link: it is the user's choice. With walked,
// also records the sizes it keeps there. Each regular file counted adds one
// to counted, where given, as the walk goes.
std::optional<std::uint64_t> windowsTreeSize(
    std::string_view dir, WalkedSizes* walked = nullptr,
    std::atomic<std::uint64_t>* counted = nullptr);

}  // namespace quorvel::platform

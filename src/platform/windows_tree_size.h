#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel::platform {

// The bytes of the regular files under dir, links inside it never followed
// and unreadable subdirectories skipped; empty when dir itself cannot be
// listed. dir may itself be a link: it is the user's choice.
std::optional<std::uint64_t> windowsTreeSize(std::string_view dir);

}  // namespace quorvel::platform

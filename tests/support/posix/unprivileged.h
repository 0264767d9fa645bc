#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quorvel::testing {

// The uid and gid the child runs as: nobody and nogroup.
inline constexpr unsigned kUnprivilegedId = 65534;

// Runs work in a forked child that has dropped to kUnprivilegedId, so file
// permissions hold even when the tests run as root, and returns what work
// returned. Empty when the child could not drop its privileges or died.
std::optional<std::string> runUnprivileged(
    const std::function<std::string()>& work);

}  // namespace quorvel::testing

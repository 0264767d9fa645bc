#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::platform {

// The temporary file a copy fills before renaming it over the old copy is
// named ".quorvel-", 8 lowercase hex digits of a random number, ".tmp", on
// every platform. Only a regular file with one link of such a name, in the
// directory a copy writes to, is taken for one a copy cut short left there.
std::string temporaryName(std::uint32_t random);
bool isTemporaryName(std::string_view name);

}  // namespace quorvel::platform

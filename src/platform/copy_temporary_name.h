#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::platform {

// The temporary file a copy fills before renaming it over the old copy is
// named ".quorvel-", 8 lowercase hex digits of a random number, 8 more of
// a check on them, ".tmp", on every platform. The check (FNV-1a, 32 bits,
// over the bytes of "quorvel copy " followed by the first 8 digits) is what
// no one types by chance: a name that passes it was made by a copy.
std::string temporaryName(std::uint32_t random);
bool isTemporaryName(std::string_view name);

}  // namespace quorvel::platform

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/posix_fd.h"
#include "platform/posix_lookup.h"
#include "platform/posix_transfer.h"

namespace quorvel::platform {

// The temporary file a copy fills before renaming it over the old copy is
// named ".quorvel-", 8 lowercase hex digits of a random number, 8 more of
// a check on them, ".tmp". The check (FNV-1a, 32 bits, over the bytes of
// "quorvel copy " followed by the first 8 digits) is what no one types by
// chance: a name that passes it was made by a copy.
std::string temporaryName(std::uint32_t random);
bool isTemporaryName(std::string_view name);

// A fresh temporary file in dirfd, made with O_EXCL; its name in name.
UniqueFd createTemporary(const MoveCalls& calls, int dirfd, std::string& name);

// Removes from dir what a copy cut short (the program killed, the card
// pulled) left there: a regular file with one link named as a copy names
// its temporary files. Anything else, a link of that name included, stays.
void removeLeftTemporaries(const MoveCalls& calls, DirCursor& dir);

}  // namespace quorvel::platform

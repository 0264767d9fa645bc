#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/copy_temporary_name.h"
#include "platform/posix/fd.h"
#include "platform/posix/lookup.h"
#include "platform/posix/transfer.h"

namespace quorvel::platform {

// A fresh temporary file in dirfd, made with O_EXCL; its name in name.
UniqueFd createTemporary(const MoveCalls& calls, int dirfd, std::string& name);

// Removes from dir what a copy cut short (the program killed, the card
// pulled) left there: a regular file with one link named as a copy names
// its temporary files. Anything else, a link of that name included, stays.
void removeLeftTemporaries(const MoveCalls& calls, DirCursor& dir);

}  // namespace quorvel::platform

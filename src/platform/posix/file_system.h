#pragma once

#include <memory>

#include "platform/file_system.h"
#include "platform/posix/transfer.h"

namespace quorvel::platform {

// The POSIX file system with its moves and copies making their system calls
// through calls, and its lookups, listings and status reads through reads:
// how a test cuts a whole run short at a chosen call, or makes a card fail
// one.
std::unique_ptr<FileSystem> makePosixFileSystem(const MoveCalls& calls,
                                                const ReadCalls& reads = {});

}  // namespace quorvel::platform

#pragma once

#include <memory>

#include "platform/file_system.h"
#include "platform/posix/transfer.h"

namespace quorvel::platform {

// The POSIX file system with its moves and copies making their system calls
// through calls: how a test cuts a whole run short at a chosen call.
std::unique_ptr<FileSystem> makePosixFileSystem(const MoveCalls& calls);

}  // namespace quorvel::platform

#pragma once

#include <memory>

#include "platform/file_system.h"

namespace quorvel::platform {

// The file-system services of the platform the program runs on.
std::unique_ptr<FileSystem> makeNativeFileSystem();

}  // namespace quorvel::platform

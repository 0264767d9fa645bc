// Moving and copying on Windows.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quorvel::platform {

// Makes an ordinary file a normal one (read-only, hidden, system, archive
// off), never through a link: a file with more hard links than one keeps its
// attributes, which are those of every link.
bool makeNormalFile(const std::wstring& path);

MoveResult windowsMoveNoReplace(std::string_view fromDir,
                                std::string_view toDir,
                                std::string_view relative);

CopyResult windowsCopyReplacing(std::string_view fromDir,
                                std::string_view toDir,
                                std::string_view relative);

// Called by windowsCopyReplacing with the destination's path just before the
// finished copy replaces it: lets a test see the earlier copy as Windows is
// about to replace it. Empty by default.
void setBeforeReplacingHook(std::function<void(const std::wstring&)> hook);

}  // namespace quorvel::platform

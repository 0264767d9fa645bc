// Directory identity on Windows: the volume's serial number and the file ID.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/windows/handle.h"
#include "platform/windows/listing.h"

namespace quorvel::platform {

// A directory that cannot be opened is noted in failures, if given.
std::optional<DirectoryId> windowsDirectoryId(
    std::string_view dir, LookupFailures* failures = nullptr);

// The path of what h holds as the system has it, links resolved, in the
// \\?\ form; empty when it cannot be had (under Wine beyond MAX_PATH).
std::wstring finalPathOf(const FileHandle& h);

// Directories held open without delete sharing: while one is held, neither
// it nor any directory above it can be renamed or removed, so its path keeps
// naming it.
class WindowsPins {
 public:
  // A directory that cannot be opened is noted in failures.
  std::optional<DirectoryId> pin(std::string_view dir,
                                 LookupFailures& failures);
  void unpinAll() { pins_.clear(); }
  // The volume of the directory pinned as dir, if one is: its path keeps
  // naming it, so no call is needed.
  std::optional<std::uint64_t> volumeOf(std::string_view dir) const;

 private:
  struct Pin {
    std::string path;
    FileHandle h;
    std::uint64_t volume = 0;
  };
  std::vector<Pin> pins_;
};

// dir held open with every sharing mode, so that it stops no other program
// reading, writing, renaming or deleting, while the system keeps its file ID:
// Wine numbers a directory on a FUSE card afresh once it is forgotten. Null
// when it cannot be opened, noted in failures.
std::unique_ptr<HeldDirectory> windowsHoldDirectory(std::string_view dir,
                                                    LookupFailures& failures);

// Whether dir is ancestor or lies below it, climbing dir's final path up to
// its volume's root: a drive's root, or for a share or a mapped network
// drive the share's root (\\?\UNC\server\share\ in the final path). Empty
// when any step cannot be read.
std::optional<bool> windowsLiesWithin(std::string_view dir,
                                      const DirectoryId& ancestor);

}  // namespace quorvel::platform

/*
 * Declares a file system wrapper that lets a test watch or disturb the code using it. The test
 * hands the wrapper to that code in place of the real file system and sets a callback, which tell
 * invokes ahead of the forwarded call. The overrides defined inline here forward without telling,
 * so counters and failure details can be read without adding to the observed sequence.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace quorvel::testing {

// Passes every call on to a real file system, after telling `before` the
// call's name ("move", "copy", "clearAttributes", "createDirectory",
// "treeSize", ...) and its relative name or path, with '/' between levels on
// every platform. Lets a test see the order of moves, or change the disk at a
// chosen call.
class ObservedFileSystem : public platform::FileSystem {
 public:
  // Keeps a reference only, so the real file system must outlive this object.
  explicit ObservedFileSystem(platform::FileSystem& real) : real_(real) {}

  // May be left empty or replaced between calls. The name points into a string local to tell, so a
  // callback that records it must copy it. A callback that itself uses this object's reported
  // calls is invoked again for them.
  std::function<void(std::string_view call, std::string_view name)> before;

  bool isOrdinaryFile(std::string_view dir, std::string_view relative) override;
  bool hasEntryWithPrefix(std::string_view dir,
                          std::string_view prefix) override;
  std::optional<platform::LocalDate> modifiedDate(
      std::string_view dir, std::string_view relative) override;
  std::optional<std::uint64_t> treeSize(std::string_view dir) override;
  // Read without a report, since the running count is not an operation on the disk.
  std::uint64_t filesWalked() const override { return real_.filesWalked(); }
  std::optional<std::uint64_t> fileSize(std::string_view dir,
                                        std::string_view relative) override;
  bool createDirectory(std::string_view dir, std::string_view name,
                       platform::LinkPolicy policy) override;
  bool clearAttributes(std::string_view dir,
                       std::string_view relative) override;
  platform::MoveResult moveNoReplace(std::string_view fromDir,
                                     std::string_view toDir,
                                     std::string_view relative) override;
  platform::CopyResult copyReplacing(std::string_view fromDir,
                                     std::string_view toDir,
                                     std::string_view relative) override;
  bool isRootDirectory(std::string_view dir) override;
  std::vector<std::string> ordinaryFilesNamed(
      std::string_view dir, std::string_view relative) override;
  std::optional<platform::DirectoryId> directoryId(
      std::string_view dir) override;
  std::optional<platform::DirectoryId> pinDirectory(
      std::string_view dir) override;
  void unpinDirectories() override;
  std::unique_ptr<platform::HeldDirectory> holdDirectory(
      std::string_view dir) override;
  std::optional<bool> liesWithin(
      std::string_view dir, const platform::DirectoryId& ancestor) override;
  platform::DirectoryLook lookInto(std::string_view dir,
                                   std::string_view relative) override;
  bool linkedInBoth(std::string_view fromDir, std::string_view toDir,
                    std::string_view relative) override;
  std::optional<std::uint64_t> volumeOf(std::string_view dir,
                                        std::string_view relative) override;
  // This and the two queries after it concern an earlier failed lookup and go unreported.
  bool lookupFailed() override { return real_.lookupFailed(); }
  std::optional<std::string> failedLookupPath() override {
    return real_.failedLookupPath();
  }
  bool failedLookupInUse() override { return real_.failedLookupInUse(); }
  void openListingCache() override;
  void closeListingCache() override;

 private:
  void tell(std::string_view call, std::string_view name) {
    // Calling an empty std::function throws, so without a callback the report is skipped.
    if (!before) return;
    // Works on a copy because a string_view cannot be changed: "a\b.txt" is reported as "a/b.txt",
    // while the real call still gets the caller's spelling.
    std::string generic(name);
    std::replace(generic.begin(), generic.end(), '\\', '/');
    before(call, generic);
  }
  platform::FileSystem& real_;
};

}  // namespace quorvel::testing

#pragma once

#include "platform/file_system.h"
#include "view/card_thread.h"
#include "view/work_progress.h"

namespace quorvel::view {

// The program's file system in the window: every call goes to the card
// through the one worker of a CardThread, so the window stays served while
// the card works. Only what the last call left in memory (its failures, the
// walk's counter) is read here on the window's thread, while the worker
// rests. The calls are those of the file system below, one for one; the
// progress learns of the moves and walks among them.
class OffThreadFileSystem : public platform::FileSystem {
 public:
  OffThreadFileSystem(platform::FileSystem& card, CardThread& thread,
                      WorkProgress& progress)
      : card_(card), thread_(thread), progress_(progress) {}

  bool isOrdinaryFile(std::string_view dir, std::string_view relative) override;
  std::vector<std::string> ordinaryFilesNamed(
      std::string_view dir, std::string_view relative) override;
  bool hasEntryWithPrefix(std::string_view dir,
                          std::string_view prefix) override;
  std::optional<platform::LocalDate> modifiedDate(
      std::string_view dir, std::string_view relative) override;
  std::optional<std::uint64_t> treeSize(std::string_view dir) override;
  std::uint64_t filesWalked() const override { return card_.filesWalked(); }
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
  bool lookupFailed() override { return card_.lookupFailed(); }
  std::optional<std::string> failedLookupPath() override {
    return card_.failedLookupPath();
  }
  bool failedLookupInUse() override { return card_.failedLookupInUse(); }
  void openListingCache() override;
  void closeListingCache() override;

 private:
  platform::FileSystem& card_;
  CardThread& thread_;
  WorkProgress& progress_;
};

}  // namespace quorvel::view

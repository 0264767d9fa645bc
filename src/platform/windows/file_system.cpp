// The file-system services on Windows, in the POSIX layer's shape: listing
// and lookup, transfer, tree size, pins and paths each in a file of their
// own. Paths are UTF-8 in the program and reach Windows in the \\?\ form,
// taken exactly.
#include <windows.h>

#include <atomic>

#include "platform/native_file_system.h"
#include "platform/path.h"
#include "platform/windows/listing.h"
#include "platform/windows/path.h"
#include "platform/windows/pins.h"
#include "platform/windows/text.h"
#include "platform/windows/transfer.h"
#include "platform/windows/tree_size.h"

namespace quorvel::platform {
namespace {

class WindowsFileSystem : public FileSystem {
 public:
  bool isOrdinaryFile(std::string_view dir,
                      std::string_view relative) override {
    return isPlainFile(attributesOf(inside(dir, relative)));
  }

  // Windows ignores letter case itself: one file at most, as stored.
  std::vector<std::string> ordinaryFilesNamed(
      std::string_view dir, std::string_view relative) override {
    std::string stored = storedSpelling(dir, relative);
    if (stored.empty()) return {};
    return {std::move(stored)};
  }

  bool hasEntryWithPrefix(std::string_view dir,
                          std::string_view prefix) override {
    return hasVisibleEntryWithPrefix(dir, prefix);
  }

  std::optional<LocalDate> modifiedDate(std::string_view dir,
                                        std::string_view relative) override {
    const std::wstring path = inside(dir, relative);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() ||
        !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        !isPlainFile(data.dwFileAttributes)) {
      return std::nullopt;
    }
    // The zone's offset on the file's date, summer time included, as
    // localtime_r gives it; FileTimeToLocalFileTime would apply today's.
    SYSTEMTIME utc;
    SYSTEMTIME t;
    if (!FileTimeToSystemTime(&data.ftLastWriteTime, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &t)) {
      return std::nullopt;
    }
    return LocalDate{t.wYear, t.wMonth, t.wDay};
  }

  std::optional<std::uint64_t> treeSize(std::string_view dir) override {
    // While a cache is open (a survey), what the walk reads of each file is
    // kept for fileSize.
    return windowsTreeSize(dir, cacheDepth_ > 0 ? &walked_ : nullptr,
                           &filesWalked_);
  }

  std::uint64_t filesWalked() const override {
    return filesWalked_.load(std::memory_order_relaxed);
  }

  std::optional<std::uint64_t> fileSize(std::string_view dir,
                                        std::string_view relative) override {
    if (cacheDepth_ > 0 && walked_.root == dir) {
      const auto it = walked_.bytes.find(walkedKey(toWide(relative)));
      if (it != walked_.bytes.end()) return it->second;
    }
    const std::wstring path = inside(dir, relative);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() ||
        !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        !isRegularFile(data.dwFileAttributes)) {
      return std::nullopt;
    }
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  }

  bool createDirectory(std::string_view dir, std::string_view name,
                       LinkPolicy policy) override {
    const std::wstring base = systemPath(dir);
    if (policy == LinkPolicy::NotALink &&
        !isPlainDirectory(attributesOf(base))) {
      return false;
    }
    const std::wstring path = inside(dir, name);
    return !base.empty() && !path.empty() &&
           CreateDirectoryW(path.c_str(), nullptr) != 0;
  }

  bool clearAttributes(std::string_view dir,
                       std::string_view relative) override {
    return makeNormalFile(inside(dir, relative));
  }

  MoveResult moveNoReplace(std::string_view fromDir, std::string_view toDir,
                           std::string_view relative) override {
    const MoveResult result = windowsMoveNoReplace(fromDir, toDir, relative);
    if (result == MoveResult::Moved && walked_.root == fromDir) {
      walked_.bytes.erase(walkedKey(toWide(relative)));
    }
    return result;
  }

  CopyResult copyReplacing(std::string_view fromDir, std::string_view toDir,
                           std::string_view relative) override {
    return windowsCopyReplacing(fromDir, toDir, relative);
  }

  // A drive root such as D:\ is shorter than four characters (not bytes: a
  // UTF-8 name of one character may take three).
  bool isRootDirectory(std::string_view dir) override {
    std::size_t characters = 0;
    for (char c : dir) {
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    }
    return characters < 4;
  }

  std::optional<DirectoryId> directoryId(std::string_view dir) override {
    return windowsDirectoryId(dir);
  }

  std::optional<DirectoryId> pinDirectory(std::string_view dir) override {
    return pins_.pin(dir);
  }

  void unpinDirectories() override { pins_.unpinAll(); }

  std::unique_ptr<HeldDirectory> holdDirectory(std::string_view dir) override {
    return windowsHoldDirectory(dir);
  }

  std::optional<bool> liesWithin(std::string_view dir,
                                 const DirectoryId& ancestor) override {
    return windowsLiesWithin(dir, ancestor);
  }

  // Windows keeps no listings of its own: only the size walk's reading of
  // each file is kept, while a cache is open.
  void openListingCache() override { ++cacheDepth_; }
  void closeListingCache() override {
    if (cacheDepth_ > 0 && --cacheDepth_ == 0) walked_ = WalkedSizes{};
  }

 private:
  WindowsPins pins_;
  int cacheDepth_ = 0;
  WalkedSizes walked_;
  std::atomic<std::uint64_t> filesWalked_{0};
};

}  // namespace

std::unique_ptr<FileSystem> makeNativeFileSystem() {
  return std::make_unique<WindowsFileSystem>();
}

}  // namespace quorvel::platform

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
    return isPlainFile(
        attributesOf(inside(dir, relative, &failures_), &failures_));
  }

  // Windows ignores letter case itself: one file at most, as stored.
  std::vector<std::string> ordinaryFilesNamed(
      std::string_view dir, std::string_view relative) override {
    std::string stored = storedSpelling(dir, relative, failures_);
    if (stored.empty()) return {};
    return {std::move(stored)};
  }

  bool hasEntryWithPrefix(std::string_view dir,
                          std::string_view prefix) override {
    return hasVisibleEntryWithPrefix(dir, prefix, failures_);
  }

  std::optional<LocalDate> modifiedDate(std::string_view dir,
                                        std::string_view relative) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!attributeData(inside(dir, relative, &failures_), data) ||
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
    return windowsTreeSize(dir, failures_, cacheDepth_ > 0 ? &walked_ : nullptr,
                           &filesWalked_);
  }

  std::uint64_t filesWalked() const override {
    return filesWalked_.load(std::memory_order_relaxed);
  }

  std::optional<std::uint64_t> fileSize(std::string_view dir,
                                        std::string_view relative) override {
    if (cacheDepth_ > 0 && walked_.root == dir) {
      const std::wstring key = walkedKey(toWide(relative));
      const auto it = walked_.bytes.find(key);
      if (it != walked_.bytes.end()) return it->second;
      // Not in a directory the walk listed to its end: not there.
      if (walked_.listed.contains(key.substr(0, key.find_last_of(L'\\') + 1))) {
        return std::nullopt;
      }
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!attributeData(inside(dir, relative, &failures_), data) ||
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
    return windowsDirectoryId(dir, &failures_);
  }

  std::optional<DirectoryId> pinDirectory(std::string_view dir) override {
    return pins_.pin(dir, failures_);
  }

  void unpinDirectories() override { pins_.unpinAll(); }

  std::unique_ptr<HeldDirectory> holdDirectory(std::string_view dir) override {
    return windowsHoldDirectory(dir, failures_);
  }

  std::optional<bool> liesWithin(std::string_view dir,
                                 const DirectoryId& ancestor) override {
    return windowsLiesWithin(dir, ancestor);
  }

  DirectoryLook lookInto(std::string_view dir,
                         std::string_view relative) override {
    using State = DirectoryLook::State;
    // Only "not there" is absence, and any other failure is noted; a link or
    // a file there is no directory a move goes into.
    const auto notThere = [] { return meansAbsent(GetLastError()); };
    const DWORD base = attributesOf(systemPath(dir), &failures_);
    if (base == INVALID_FILE_ATTRIBUTES) {
      return {.state = notThere() ? State::Absent : State::Unreadable};
    }
    if (!isPlainDirectory(base)) return {.state = State::Refused};
    const std::wstring path =
        relative.empty() ? systemPath(dir) : inside(dir, relative);
    if (path.empty()) return {.state = State::Refused};
    const DWORD a = relative.empty() ? base : attributesOf(path, &failures_);
    if (a == INVALID_FILE_ATTRIBUTES) {
      return {.state = notThere() ? State::Absent : State::Unreadable};
    }
    if (!isPlainDirectory(a)) return {.state = State::Refused};
    DirectoryLook look{.state = State::Listed};
    const Listing listed = forEachEntry(
        below(path, L"*"),
        [&](const WIN32_FIND_DATAW& entry) {
          look.names.push_back(toUtf8(entry.cFileName));
          return true;
        },
        &failures_);
    const auto id = windowsDirectoryId(
        relative.empty() ? std::string(dir) : joinPath(dir, relative),
        &failures_);
    if (listed == Listing::Failed || !id) return {.state = State::Unreadable};
    look.volume = id->volume;
    return look;
  }

  // A move here is one rename: it never leaves a file linked in both
  // places, and never finishes one that is.
  bool linkedInBoth(std::string_view, std::string_view,
                    std::string_view) override {
    return false;
  }

  std::optional<std::uint64_t> volumeOf(std::string_view dir,
                                        std::string_view relative) override {
    // A directory the size walk listed is no reparse point, so no volume is
    // mounted on it: it lies on the walked directory's own.
    if (!relative.empty() && cacheDepth_ > 0 && walked_.root == dir &&
        walked_.listed.contains(walkedKey(toWide(relative)) + L'\\')) {
      relative = {};
    }
    if (relative.empty()) {
      if (const auto volume = pins_.volumeOf(dir)) return volume;
    }
    const auto id = windowsDirectoryId(
        relative.empty() ? std::string(dir) : joinPath(dir, relative),
        &failures_);
    if (!id) return std::nullopt;
    return id->volume;
  }

  bool lookupFailed() override { return failures_.failed(); }
  std::optional<std::string> failedLookupPath() override {
    return failures_.path();
  }
  bool failedLookupInUse() override { return failures_.inUse(); }

  // Windows keeps no listings of its own: only what the size walk read is
  // kept, while a cache is open.
  void openListingCache() override {
    if (cacheDepth_++ == 0) failures_.clear();
  }
  void closeListingCache() override {
    if (cacheDepth_ > 0 && --cacheDepth_ == 0) walked_ = WalkedSizes{};
  }

 private:
  // The attributes, size and dates of path; false, the failure noted, when
  // they cannot be read.
  bool attributeData(const std::wstring& path,
                     WIN32_FILE_ATTRIBUTE_DATA& data) {
    if (path.empty()) return false;
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
      return true;
    }
    failures_.note(path, GetLastError());
    return false;
  }

  WindowsPins pins_;
  int cacheDepth_ = 0;
  WalkedSizes walked_;
  // Since the outermost cache was opened.
  LookupFailures failures_;
  std::atomic<std::uint64_t> filesWalked_{0};
};

}  // namespace

std::unique_ptr<FileSystem> makeNativeFileSystem() {
  return std::make_unique<WindowsFileSystem>();
}

}  // namespace quorvel::platform

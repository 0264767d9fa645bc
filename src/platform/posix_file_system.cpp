// The file-system services on POSIX: every level inside a base directory is
// opened with O_NOFOLLOW and matched without regard to case.
#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <ctime>
#include <string>

#include "platform/ascii_case.h"
#include "platform/native_file_system.h"
#include "platform/path.h"
#include "platform/posix_lookup.h"
#include "platform/posix_transfer.h"
#include "platform/posix_tree_size.h"

namespace quorvel::platform {
namespace {

// Turns each call of the interface into work on directory descriptors. Lookups build a DirCursor
// over the one shared cache_, while moves, copies and the size walk hand that cache to functions
// of their own. A change made here has to be noted in a kept listing, or later lookups would
// answer from the old entries.
class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(const MoveCalls& calls) : calls_(calls) {}

  bool isOrdinaryFile(std::string_view dir,
                      std::string_view relative) override {
    DirCursor parent(cache_, dir);
    return findRegular(parent, relative).has_value();
  }

  std::vector<std::string> ordinaryFilesNamed(
      std::string_view dir, std::string_view relative) override {
    const auto levels = splitLevels(relative);
    DirCursor parent(cache_, dir);
    if (!levels || !parent.descendAllButLast(*levels)) return {};
    std::vector<std::string> names = parent.allNamed(levels->back());
    // Puts the directory levels back in front of each name as the disk spells them, not as the
    // caller did. Asked for maps/a.map where Maps holds A.map and a.map, this gives Maps/A.map and
    // Maps/a.map; with a single level, above stays empty and the names go out bare.
    std::string above;
    for (const std::string& level : parent.storedLevels()) {
      above = above.empty() ? level : joinPath(above, level);
    }
    for (std::string& name : names) {
      if (!above.empty()) name = joinPath(above, name);
    }
    return names;
  }

  bool hasEntryWithPrefix(std::string_view dir,
                          std::string_view prefix) override {
    DirCursor cursor(cache_, dir);
    Listing* entries = cursor.listing();
    if (!entries) return false;
    for (DirEntry& e : *entries) {
      if (!startsWithIgnoringCase(e.name, prefix)) continue;
      // Some file systems give no type in a listing, so a matching entry is looked at here, and
      // one that cannot be read is passed over. A link keeps its own type and does not count.
      if (e.type == DT_UNKNOWN && !statEntry(cursor.fd(), e)) continue;
      if (e.type == DT_REG || e.type == DT_DIR) return true;
    }
    return false;
  }

  std::optional<LocalDate> modifiedDate(std::string_view dir,
                                        std::string_view relative) override {
    DirCursor parent(cache_, dir);
    auto match = findRegular(parent, relative);
    if (!match) return std::nullopt;
    struct stat st;
    // A status the lookup already took is used as it is. Otherwise the name is looked at now and
    // must still be a regular file, since it may have changed after it was listed.
    if (match->st) {
      st = *match->st;
    } else if (parent.fd() < 0 ||
               ::fstatat(parent.fd(), match->name.c_str(), &st,
                         AT_SYMLINK_NOFOLLOW) != 0 ||
               !S_ISREG(st.st_mode)) {
      return std::nullopt;
    }
    std::tm tm{};
    if (!::localtime_r(&st.st_mtime, &tm)) return std::nullopt;
    // tm_year counts from 1900 and may be near INT_MAX: no year past what
    // an int holds.
    const long long year = 1900LL + tm.tm_year;
    if (year < INT_MIN || year > INT_MAX) return std::nullopt;
    // tm_mon counts from 0 and tm_mday from 1, so only the month is shifted: 11 becomes 12.
    return LocalDate{int(year), tm.tm_mon + 1, tm.tm_mday};
  }

  std::optional<std::uint64_t> treeSize(std::string_view dir) override {
    return sumTreeSize(dir, cache_);
  }

  bool createDirectory(std::string_view dir, std::string_view name,
                       LinkPolicy policy) override {
    if (!isPlainName(name)) return false;
    DirCursor parent(cache_, dir, policy);
    // Taken in any letter case counts as taken, as on a card. A directory
    // that cannot be listed still gets its attempt.
    if (parent.listing() && parent.anyNamed(name)) return false;
    const std::string level(name);
    if (::mkdirat(parent.fd(), level.c_str(), 0777) != 0) return false;
    parent.noteAdded(level, DT_DIR);
    return true;
  }

  bool clearAttributes(std::string_view dir,
                       std::string_view relative) override {
    return makeNormalFile(cache_, dir, relative);
  }

  MoveResult moveNoReplace(std::string_view fromDir, std::string_view toDir,
                           std::string_view relative) override {
    return moveFileNoReplace(cache_, fromDir, toDir, relative, calls_);
  }

  CopyResult copyReplacing(std::string_view fromDir, std::string_view toDir,
                           std::string_view relative) override {
    return copyFileReplacing(cache_, fromDir, toDir, relative, calls_);
  }

  bool isRootDirectory(std::string_view dir) override {
    if (dir.empty() || dir == "/") return true;
    const std::string path(dir);
    if (path.find('\0') != std::string::npos) return false;
    struct statx self;
    struct statx up;
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_INO, &self) != 0) {
      return false;
    }
    // The mask tells whether this attribute is reported at all; only then does the flag mean
    // anything. It also catches a bind mount, which can have the same device number as its parent.
    if ((self.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
        (self.stx_attributes & STATX_ATTR_MOUNT_ROOT)) {
      return true;
    }
    if (::statx(AT_FDCWD, (path + "/..").c_str(), 0, STATX_INO, &up) != 0) {
      return false;
    }
    // Without the flag, a change of device on the way to ".." marks a mount point, and an equal
    // inode on the same device marks the top, which is its own parent.
    return self.stx_dev_major != up.stx_dev_major ||
           self.stx_dev_minor != up.stx_dev_minor || self.stx_ino == up.stx_ino;
  }

  std::optional<DirectoryId> directoryId(std::string_view dir) override {
    const UniqueFd fd = cache_.pins.open(dir, 0);
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) return std::nullopt;
    return idOf(st);
  }

  std::optional<DirectoryId> pinDirectory(std::string_view dir) override {
    const auto key = cache_.pins.pin(dir);
    if (!key) return std::nullopt;
    // Built with the same conversions as idOf, so an id from either call can be compared with
    // those liesWithin meets on its way up.
    return DirectoryId{std::uint64_t(key->dev), std::uint64_t(key->ino)};
  }

  void unpinDirectories() override { cache_.pins.clear(); }

  bool liesWithin(std::string_view dir, const DirectoryId& ancestor) override {
    UniqueFd fd = cache_.pins.open(dir, 0);
    struct stat st;
    // A directory that cannot be examined counts as lying within, here and at each failure below:
    // false is given only once the climb has reached the root without meeting ancestor.
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) return true;
    // Up through ".." to the root, which is its own parent.
    for (int depth = 0; depth < 4096; ++depth) {
      if (idOf(st) == ancestor) return true;
      UniqueFd up(::openat(fd.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      struct stat above;
      if (!up.valid() || ::fstat(up.get(), &above) != 0) return true;
      if (above.st_dev == st.st_dev && above.st_ino == st.st_ino) return false;
      // The assignment closes the lower directory, so the climb holds two descriptors at most,
      // however deep it starts.
      fd = std::move(up);
      st = above;
    }
    return true;
  }

  void openListingCache() override { cache_.open(); }
  void closeListingCache() override { cache_.close(); }

 private:
  std::optional<DirCursor::Match> findRegular(DirCursor& parent,
                                              std::string_view relative) {
    const auto levels = splitLevels(relative);
    if (!levels) return std::nullopt;
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // namespace's function.
    return platform::findRegular(parent, *levels);
  }

  static DirectoryId idOf(const struct stat& st) {
    return DirectoryId{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
  }

  ListingCache cache_;
  // Held by value, so the caller's table need not outlive this object.
  MoveCalls calls_;
};

}  // namespace

std::unique_ptr<FileSystem> makePosixFileSystem(const MoveCalls& calls) {
  return std::make_unique<PosixFileSystem>(calls);
}

std::unique_ptr<FileSystem> makeNativeFileSystem() {
  return makePosixFileSystem(systemMoveCalls());
}

}  // namespace quorvel::platform

// The file-system services on POSIX: every level inside a base directory is
// opened with O_NOFOLLOW and matched without regard to case.
#include "platform/posix/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <string>

#include "platform/ascii_case.h"
#include "platform/native_file_system.h"
#include "platform/path.h"
#include "platform/posix/lookup.h"
#include "platform/posix/transfer.h"
#include "platform/posix/tree_size.h"

namespace quorvel::platform {
namespace {

// The identity of an open directory. The mount is part of it: a card
// mounted afresh in the same place can number its directories as the one
// before did.
std::optional<DirectoryId> idOf(int fd) {
  struct statx st;
  if (fd < 0 ||
      ::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &st) != 0) {
    return std::nullopt;
  }
  return DirectoryId{
      .volume = std::uint64_t(makedev(st.stx_dev_major, st.stx_dev_minor)),
      .file = st.stx_ino,
      .mount = (st.stx_mask & STATX_MNT_ID) ? st.stx_mnt_id : 0};
}

bool sameDirectory(const DirectoryId& a, const DirectoryId& b) {
  return a.volume == b.volume && a.file == b.file && a.fileHigh == b.fileHigh;
}

class HeldPosixDirectory : public HeldDirectory {
 public:
  HeldPosixDirectory(UniqueFd fd, DirectoryId id)
      : fd_(std::move(fd)), id_(id) {}
  DirectoryId id() const override { return id_; }

 private:
  UniqueFd fd_;  // held only so the kernel keeps the inode, and its number
  DirectoryId id_;
};

class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem(const MoveCalls& calls, const ReadCalls& reads)
      : cache_(reads), calls_(calls) {}

  bool isOrdinaryFile(std::string_view dir,
                      std::string_view relative) override {
    DirCursor parent(cache_, dir);
    return findRegular(parent, relative).has_value();
  }

  std::vector<std::string> ordinaryFilesNamed(
      std::string_view dir, std::string_view relative) override {
    const auto levels = splitLevels(relative);
    std::vector<std::string> names;
    if (levels) collectNamed(dir, *levels, {}, names);
    return names;
  }

  bool hasEntryWithPrefix(std::string_view dir,
                          std::string_view prefix) override {
    DirCursor cursor(cache_, dir);
    Listing* entries = cursor.listing();
    if (!entries) return false;
    for (DirEntry& e : *entries) {
      if (!startsWithIgnoringCase(e.name, prefix)) continue;
      const Kind kind = cursor.kindOf(e);
      if (kind == Kind::Regular || kind == Kind::Directory) return true;
    }
    return false;
  }

  std::optional<LocalDate> modifiedDate(std::string_view dir,
                                        std::string_view relative) override {
    DirCursor parent(cache_, dir);
    auto match = findRegular(parent, relative);
    if (!match) return std::nullopt;
    struct stat st;
    if (match->st) {
      st = *match->st;
    } else if (!statRegular(parent, match->name, st)) {
      return std::nullopt;
    }
    std::tm tm{};
    if (!::localtime_r(&st.st_mtime, &tm)) return std::nullopt;
    // tm_year counts from 1900 and may be near INT_MAX: no year past what
    // an int holds.
    const long long year = 1900LL + tm.tm_year;
    if (year < INT_MIN || year > INT_MAX) return std::nullopt;
    return LocalDate{int(year), tm.tm_mon + 1, tm.tm_mday};
  }

  std::optional<std::uint64_t> treeSize(std::string_view dir) override {
    return sumTreeSize(dir, cache_, nullptr, &filesWalked_);
  }

  std::uint64_t filesWalked() const override {
    return filesWalked_.load(std::memory_order_relaxed);
  }

  std::optional<std::uint64_t> fileSize(std::string_view dir,
                                        std::string_view relative) override {
    DirCursor parent(cache_, dir);
    auto match = findRegular(parent, relative);
    if (!match) return std::nullopt;
    if (match->st) return std::uint64_t(match->st->st_size);
    // The size walk left it in the kept listing.
    if (Listing* entries = parent.listing()) {
      for (const DirEntry& e : *entries) {
        if (e.name == match->name && e.size()) return e.size();
      }
    }
    struct stat st;
    if (!statRegular(parent, match->name, st)) return std::nullopt;
    return std::uint64_t(st.st_size);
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
    if ((self.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
        (self.stx_attributes & STATX_ATTR_MOUNT_ROOT)) {
      return true;
    }
    if (::statx(AT_FDCWD, (path + "/..").c_str(), 0, STATX_INO, &up) != 0) {
      return false;
    }
    return self.stx_dev_major != up.stx_dev_major ||
           self.stx_dev_minor != up.stx_dev_minor || self.stx_ino == up.stx_ino;
  }

  std::optional<DirectoryId> directoryId(std::string_view dir) override {
    const UniqueFd fd = cache_.pins.open(dir, 0);
    if (!fd.valid() && !meansAbsent(errno)) {
      cache_.noteFailedLookup(std::string(dir));
    }
    return idOf(fd.get());
  }

  std::optional<DirectoryId> pinDirectory(std::string_view dir) override {
    const int fd = cache_.pins.pin(dir);
    if (fd < 0 && !meansAbsent(errno)) {
      cache_.noteFailedLookup(std::string(dir));
    }
    return idOf(fd);
  }

  void unpinDirectories() override { cache_.pins.clear(); }

  std::unique_ptr<HeldDirectory> holdDirectory(std::string_view dir) override {
    UniqueFd fd = cache_.pins.open(dir, 0);
    if (!fd.valid() && !meansAbsent(errno)) {
      cache_.noteFailedLookup(std::string(dir));
    }
    const auto id = idOf(fd.get());
    if (!id) return nullptr;
    return std::make_unique<HeldPosixDirectory>(std::move(fd), *id);
  }

  std::optional<bool> liesWithin(std::string_view dir,
                                 const DirectoryId& ancestor) override {
    UniqueFd fd = cache_.pins.open(dir, 0);
    auto id = idOf(fd.get());
    // Up through ".." to the root, which is its own parent. Passing a
    // directory needs only search permission, so a folder above that may
    // be passed but not listed does not stop the climb.
    for (int depth = 0; id && depth < 4096; ++depth) {
      if (sameDirectory(*id, ancestor)) return true;
      UniqueFd up(::openat(fd.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      const auto above = idOf(up.get());
      if (above && sameDirectory(*above, *id)) return false;
      fd = std::move(up);
      id = above;
    }
    return std::nullopt;
  }

  DirectoryLook lookInto(std::string_view dir,
                         std::string_view relative) override {
    using State = DirectoryLook::State;
    const auto unreadable = [this, dir, relative] {
      cache_.noteFailedLookup(relative.empty() ? std::string(dir)
                                               : joinPath(dir, relative));
      return DirectoryLook{.state = State::Unreadable};
    };
    const std::optional<std::vector<std::string_view>> levels =
        relative.empty() ? std::vector<std::string_view>{}
                         : splitLevels(relative);
    if (!levels) return {.state = State::Refused};
    DirCursor cursor(cache_, dir, LinkPolicy::NotALink);
    if (cursor.fd() < 0) {
      // Asked again for why: only "not there" is absence, and a link or a
      // file there is no directory a move goes into.
      if (cache_.pins.open(dir, O_NOFOLLOW).valid()) return unreadable();
      if (errno == ENOENT) return {};
      if (errno == ELOOP || errno == ENOTDIR) return {.state = State::Refused};
      return unreadable();
    }
    for (const std::string_view level : *levels) {
      if (!cursor.listing()) return unreadable();
      if (!cursor.descend(level)) {
        return {.state =
                    cursor.anyNamed(level) ? State::Refused : State::Absent};
      }
    }
    Listing* entries = cursor.listing();
    const auto device = cursor.device();
    if (!entries || !device) return unreadable();
    DirectoryLook look{.state = State::Listed,
                       .volume = std::uint64_t(*device)};
    for (const DirEntry& e : *entries) look.names.push_back(e.name);
    return look;
  }

  bool linkedInBoth(std::string_view fromDir, std::string_view toDir,
                    std::string_view relative) override {
    const auto levels = splitLevels(relative);
    if (!levels) return false;
    DirCursor from(cache_, fromDir);
    const auto source = platform::findRegular(from, *levels);
    DirCursor to(cache_, toDir, LinkPolicy::NotALink);
    if (!source || !to.descendAllButLast(*levels)) return false;
    // The file a move would find there, as the move finds it.
    const auto there = to.find(levels->back(), Kind::Regular);
    struct stat a;
    struct stat b;
    return there && from.fd() >= 0 && to.fd() >= 0 &&
           ::fstatat(from.fd(), source->name.c_str(), &a,
                     AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstatat(to.fd(), there->name.c_str(), &b, AT_SYMLINK_NOFOLLOW) ==
               0 &&
           S_ISREG(a.st_mode) && a.st_nlink > 1 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
  }

  std::optional<std::uint64_t> volumeOf(std::string_view dir,
                                        std::string_view relative) override {
    DirCursor cursor(cache_, dir);
    if (!relative.empty()) {
      const auto levels = splitLevels(relative);
      if (!levels) return std::nullopt;
      for (const std::string_view level : *levels) {
        if (!cursor.descend(level)) return std::nullopt;
      }
    }
    const auto device = cursor.device();
    if (!device) return std::nullopt;
    return std::uint64_t(*device);
  }

  bool lookupFailed() override { return cache_.lookupFailed(); }
  std::optional<std::string> failedLookupPath() override {
    return cache_.failedLookupPath();
  }
  // No program can hold a directory here so that no other may read it.
  bool failedLookupInUse() override { return false; }

  void openListingCache() override { cache_.open(); }
  void closeListingCache() override { cache_.close(); }

 private:
  // The status of the regular file name in parent, read afresh; false when
  // it is no longer one, or cannot be read (which is noted).
  bool statRegular(DirCursor& parent, const std::string& name,
                   struct stat& st) {
    const int fd = parent.fd();
    if (fd < 0) return false;
    if (cache_.reads.fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (!meansAbsent(errno)) cache_.noteFailedLookup(parent.path(name));
      return false;
    }
    return S_ISREG(st.st_mode);
  }

  std::optional<DirCursor::Match> findRegular(DirCursor& parent,
                                              std::string_view relative) {
    const auto levels = splitLevels(relative);
    if (!levels) return std::nullopt;
    return platform::findRegular(parent, *levels);
  }

  // Every ordinary file below dir named like levels[stored.size()...] in
  // any case, at every level: a second spelling of a directory holds files
  // of its own. The exact spelling comes first at each level, so the first
  // name is the one a lookup finds.
  void collectNamed(std::string_view dir,
                    const std::vector<std::string_view>& levels,
                    const std::vector<std::string>& stored,
                    std::vector<std::string>& names) {
    DirCursor cursor(cache_, dir);
    for (const std::string& level : stored) {
      if (!cursor.descend(level)) return;
    }
    const std::string_view wanted = levels[stored.size()];
    const bool last = stored.size() + 1 == levels.size();
    for (std::string& name :
         cursor.allNamed(wanted, last ? Kind::Regular : Kind::Directory)) {
      std::vector<std::string> deeper = stored;
      deeper.push_back(std::move(name));
      if (!last) {
        collectNamed(dir, levels, deeper, names);
        continue;
      }
      std::string joined;
      for (const std::string& level : deeper) {
        joined = joined.empty() ? level : joinPath(joined, level);
      }
      names.push_back(std::move(joined));
    }
  }

  ListingCache cache_;
  MoveCalls calls_;
  std::atomic<std::uint64_t> filesWalked_{0};
};

}  // namespace

std::unique_ptr<FileSystem> makePosixFileSystem(const MoveCalls& calls,
                                                const ReadCalls& reads) {
  return std::make_unique<PosixFileSystem>(calls, reads);
}

std::unique_ptr<FileSystem> makeNativeFileSystem() {
  return makePosixFileSystem(systemMoveCalls());
}

}  // namespace quorvel::platform

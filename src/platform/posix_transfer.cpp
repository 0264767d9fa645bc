#include "platform/posix_transfer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix_fd.h"
#include "platform/posix_lookup.h"

namespace quorvel::platform {
namespace {

bool flagRefused(int err) { return err == EINVAL || err == ENOSYS; }

bool linksUnsupported(int err) {
  return err == EPERM || err == EOPNOTSUPP || err == ENOSYS;
}

// The name to, reserved by an empty file made with O_EXCL (which a
// case-insensitive file system applies in any letter case), is renamed over
// only while it is still that empty file; a reservation found otherwise is
// someone else's and stays.
bool renameOverReservation(const MoveCalls& calls, int fromFd, const char* from,
                           int toFd, const char* to) {
  UniqueFd reserved(calls.openat(
      toFd, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  struct stat mine;
  if (!reserved.valid()) return false;
  if (::fstat(reserved.get(), &mine) != 0) {
    return false;  // cannot tell it from another's: left where it is
  }
  const auto stillMine = [&] {
    struct stat now;
    return ::fstatat(toFd, to, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(now.st_mode) && now.st_dev == mine.st_dev &&
           now.st_ino == mine.st_ino && now.st_size == 0 && now.st_nlink == 1;
  };
  // Kept open until the rename, so the file system keeps the same inode.
  if (stillMine() && calls.renameat(fromFd, from, toFd, to) == 0) return true;
  if (stillMine()) ::unlinkat(toFd, to, 0);
  return false;
}

// Where the file system refuses RENAME_NOREPLACE: a hard link refuses an
// existing name; without hard links (FAT) a reservation of the name must do
// before a plain rename.
bool renameWithoutFlag(const MoveCalls& calls, int fromFd, const char* from,
                       int toFd, const char* to) {
  if (calls.linkat(fromFd, from, toFd, to, 0) == 0) {
    if (calls.unlinkat(fromFd, from, 0) == 0) return true;
    calls.unlinkat(toFd, to, 0);  // never leave the file in both places
    return false;
  }
  if (!linksUnsupported(errno)) return false;
  return renameOverReservation(calls, fromFd, from, toFd, to);
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

bool copyContents(int in, int out) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!writeAll(out, buffer, std::size_t(n))) return false;
  }
}

// A temporary file as createTemporary names it.
bool isTemporaryName(std::string_view name) {
  constexpr std::string_view kPrefix = ".quorvel-";
  constexpr std::string_view kSuffix = ".tmp";
  if (name.size() != kPrefix.size() + 8 + kSuffix.size() ||
      !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
    return false;
  }
  for (char c : name.substr(kPrefix.size(), 8)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Temporary files a copy that was cut short (the program killed, the card
// pulled) left in the directory: regular files only, never through a link.
void removeLeftTemporaries(DirCursor& dir) {
  Listing* entries = dir.listing();
  if (!entries) return;
  std::vector<std::string> left;
  for (const DirEntry& e : *entries) {
    if (isTemporaryName(e.name)) left.push_back(e.name);
  }
  for (const std::string& name : left) {
    struct stat st;
    if (::fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && ::unlinkat(dir.fd(), name.c_str(), 0) == 0) {
      dir.noteRemoved(name);
    }
  }
}

// A fresh temporary file in dirfd, named so no map name can clash with it.
UniqueFd createTemporary(int dirfd, std::string& name) {
  static unsigned counter = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const unsigned salt = unsigned(now.tv_nsec) ^ (unsigned(::getpid()) << 16) ^
                          (++counter * 2654435761u);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, ".quorvel-%08x.tmp", salt);
    name = buffer;
    UniqueFd fd(::openat(dirfd, name.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         0666));
    if (fd.valid() || errno != EEXIST) return fd;
  }
  return UniqueFd();
}

// The ordinary file a move or a copy starts from, and the directory it is
// in; no match when there is none.
struct Source {
  Source(ListingCache& cache, std::string_view fromDir,
         std::string_view relative)
      : levels(splitLevels(relative)), dir(cache, fromDir) {
    if (!levels) return;
    name = levels->back();
    match = findRegular(dir, *levels);
  }

  std::optional<std::vector<std::string_view>> levels;
  std::string name;  // the last level, spelled as the caller gives it
  DirCursor dir;
  std::optional<DirCursor::Match> match;
};

}  // namespace

static int systemOpenat(int dirfd, const char* name, int flags, mode_t mode) {
  return ::openat(dirfd, name, flags, mode);
}

const MoveCalls& systemMoveCalls() {
  static const MoveCalls calls{
      .renameat2 = ::renameat2,
      .linkat = ::linkat,
      .unlinkat = ::unlinkat,
      .renameat = ::renameat,
      .openat = systemOpenat,
  };
  return calls;
}

MoveResult moveFileNoReplace(ListingCache& cache, std::string_view fromDir,
                             std::string_view toDir, std::string_view relative,
                             const MoveCalls& calls) {
  Source source(cache, fromDir, relative);
  if (!source.match) {
    return source.levels && source.dir.unreadable()
               ? MoveResult::DirectoryUnreadable
               : MoveResult::SourceAbsent;
  }
  const std::string& name = source.name;
  DirCursor& from = source.dir;

  DirCursor to(cache, toDir, LinkPolicy::NotALink);
  if (!to.descendAllButLast(*source.levels) || to.anyNamed(name)) {
    return MoveResult::Failed;
  }
  const int fromFd = from.fd();
  const int toFd = to.fd();
  if (fromFd < 0 || toFd < 0) return MoveResult::Failed;

  const char* src = source.match->name.c_str();
  bool moved =
      calls.renameat2(fromFd, src, toFd, name.c_str(), RENAME_NOREPLACE) == 0;
  if (!moved && flagRefused(errno)) {
    moved = renameWithoutFlag(calls, fromFd, src, toFd, name.c_str());
  }
  if (!moved) return MoveResult::Failed;
  from.noteRemoved(source.match->name);
  to.noteAdded(name, DT_REG);
  return MoveResult::Moved;
}

CopyResult copyFileReplacing(ListingCache& cache, std::string_view fromDir,
                             std::string_view toDir,
                             std::string_view relative) {
  Source source(cache, fromDir, relative);
  if (!source.match) return CopyResult::SourceAbsent;
  const std::string& name = source.name;
  const int fromFd = source.dir.fd();
  if (fromFd < 0) return CopyResult::Failed;
  UniqueFd in(
      ::openat(fromFd, source.match->name.c_str(),
               O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  if (!in.valid() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return CopyResult::Failed;
  }

  DirCursor to(cache, toDir, LinkPolicy::NotALink);
  if (!to.descendAllButLast(*source.levels)) return CopyResult::Failed;
  // Replace an earlier copy under the spelling it has; anything else of that
  // name (a directory, a link) is never replaced.
  const auto earlier = to.find(name, Kind::Regular);
  if (!earlier && to.anyNamed(name)) return CopyResult::Failed;
  const std::string target = earlier ? earlier->name : name;
  const int toFd = to.fd();
  if (toFd < 0) return CopyResult::Failed;
  // What would be replaced is never the source itself, nor a link of it.
  struct stat old;
  if (earlier &&
      ::fstatat(toFd, target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
      old.st_dev == st.st_dev && old.st_ino == st.st_ino) {
    return CopyResult::Failed;
  }
  removeLeftTemporaries(to);

  std::string temporary;
  UniqueFd out = createTemporary(toFd, temporary);
  if (!out.valid()) return CopyResult::Failed;
  bool ok = copyContents(in.get(), out.get());
  if (ok) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.get(), times);  // the copy keeps its date where it can
    ok = ::fsync(out.get()) == 0;
  }
  ok = out.close() && ok;
  ok = ok && ::renameat(toFd, temporary.c_str(), toFd, target.c_str()) == 0;
  if (!ok) {
    ::unlinkat(toFd, temporary.c_str(), 0);
    return CopyResult::Failed;
  }
  ::fsync(toFd);  // the rename itself; not every file system can say
  if (!earlier) to.noteAdded(target, DT_REG);
  return CopyResult::Copied;
}

}  // namespace quorvel::platform

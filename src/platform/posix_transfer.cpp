#include "platform/posix_transfer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix_fd.h"
#include "platform/posix_lookup.h"

namespace quorvel::platform {
namespace {

bool flagRefused(int err) { return err == EINVAL || err == ENOSYS; }

bool linksUnsupported(int err) {
  return err == EPERM || err == EOPNOTSUPP || err == ENOSYS;
}

// Where the file system refuses RENAME_NOREPLACE: a hard link refuses an
// existing name; without hard links (FAT) the caller's case-insensitive
// check and a last exact check must do before a plain rename.
bool renameWithoutFlag(const MoveCalls& calls, int fromFd, const char* from,
                       int toFd, const char* to) {
  if (calls.linkat(fromFd, from, toFd, to, 0) == 0) {
    if (calls.unlinkat(fromFd, from, 0) == 0) return true;
    calls.unlinkat(toFd, to, 0);  // never leave the file in both places
    return false;
  }
  if (!linksUnsupported(errno)) return false;
  struct stat st;
  if (::fstatat(toFd, to, &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
    return false;
  }
  return calls.renameat(fromFd, from, toFd, to) == 0;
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

const MoveCalls& systemMoveCalls() {
  static const MoveCalls calls{
      .renameat2 = ::renameat2,
      .linkat = ::linkat,
      .unlinkat = ::unlinkat,
      .renameat = ::renameat,
  };
  return calls;
}

MoveResult moveFileNoReplace(ListingCache& cache, std::string_view fromDir,
                             std::string_view toDir, std::string_view relative,
                             const MoveCalls& calls) {
  Source source(cache, fromDir, relative);
  if (!source.match) return MoveResult::SourceAbsent;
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

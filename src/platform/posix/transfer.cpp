#include "platform/posix/transfer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/posix/copy_temporary.h"
#include "platform/posix/fd.h"
#include "platform/posix/lookup.h"

namespace quorvel::platform {
namespace {

bool flagRefused(int err) { return err == EINVAL || err == ENOSYS; }

bool linksUnsupported(int err) {
  return err == EPERM || err == EOPNOTSUPP || err == ENOSYS;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Two entries that are hard links of one regular file.
bool linkedTogether(int dirA, const char* a, int dirB, const char* b) {
  struct stat first;
  struct stat second;
  return ::fstatat(dirA, a, &first, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstatat(dirB, b, &second, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(first.st_mode) && first.st_nlink > 1 &&
         sameFile(first, second);
}

// True when dirfd holds an entry named like name in any letter case, as the
// card holds it now: read again from the directory, never from a kept
// listing. Fails closed: true when the directory cannot be read.
bool takenNow(const MoveCalls& calls, const ReadCalls& reads, int dirfd,
              std::string_view name) {
  if (calls.lseek(dirfd, 0, SEEK_SET) != 0) return true;
  const auto listing = readListing(reads, dirfd);
  if (!listing) return true;
  for (const DirEntry& e : *listing) {
    if (equalsIgnoringCase(e.name, name)) return true;
  }
  return false;
}

// One rename that never replaces anything, by the first kind of move the
// card takes; a kind it refused once is not tried on it again.
bool renameNoReplace(const MoveCalls& calls, const ReadCalls& reads,
                     RefusedMoves& refused, int fromFd, const char* from,
                     int toFd, const char* to) {
  if (!refused.noReplaceRename) {
    if (calls.renameat2(fromFd, from, toFd, to, RENAME_NOREPLACE) == 0) {
      return true;
    }
    if (!flagRefused(errno)) return false;
    refused.noReplaceRename = true;
  }
  if (!refused.hardLinks) {
    // A hard link refuses an existing name, in any letter case where the
    // card ignores case.
    if (calls.linkat(fromFd, from, toFd, to, 0) == 0) {
      if (calls.unlinkat(fromFd, from, 0) == 0) return true;
      // Never leave the file in both places: the link just made goes, while
      // it still is that file.
      if (linkedTogether(toFd, to, fromFd, from)) calls.unlinkat(toFd, to, 0);
      return false;
    }
    if (!linksUnsupported(errno)) return false;
    refused.hardLinks = true;
  }
  // Neither (FAT and exFAT through FUSE): as mv -n does there, look at the
  // destination afresh and only then rename. A file another writer makes
  // under the name between this look and the rename is replaced by it, as
  // by mv -n: no call of such a card closes that window, and a placeholder
  // would not either (a writer that opens without O_EXCL writes into it).
  if (takenNow(calls, reads, toFd, to)) return false;
  return calls.renameat(fromFd, from, toFd, to) == 0;
}

// Whether dirfd's directory holds name as spelled, as the card has it now:
// listed afresh, never from a kept listing, nor by a status the kernel may
// still hold for a name the card's driver has dropped (FUSE keeps a looked-up
// name for a while). Empty when it cannot be read.
std::optional<bool> holdsNow(const MoveCalls& calls, const ReadCalls& reads,
                             int dirfd, std::string_view name) {
  if (dirfd < 0 || calls.lseek(dirfd, 0, SEEK_SET) != 0) return std::nullopt;
  const auto listing = readListing(reads, dirfd);
  if (!listing) return std::nullopt;
  for (const DirEntry& e : *listing) {
    if (e.name == name) return true;
  }
  return false;
}

// What a failed move left, looked at once more: the source's directory (a
// card's driver may have taken the file out of it before failing to put it
// into the other: fusefat does when the backup's directory has no room
// left), and only when the file is gone from it, the backup's.
MoveResult afterFailedMove(const MoveCalls& calls, const ReadCalls& reads,
                           DirCursor& from, const char* source, DirCursor& to,
                           const std::string& name) {
  if (holdsNow(calls, reads, from.fd(), source) != false) {
    return MoveResult::Failed;  // still there, or no telling
  }
  from.noteRemoved(source);
  if (holdsNow(calls, reads, to.fd(), name) == true) {
    to.noteAdded(name, DT_REG);
    return MoveResult::Moved;  // the call failed after doing its work
  }
  return MoveResult::Lost;
}

// A move cut short between the link and the unlink left the file itself
// linked in both places: the source's link goes, and the move is done.
// Anything else of the name, in any letter case, is another's.
bool finishLinkedInBoth(const MoveCalls& calls, DirCursor& from,
                        const char* source, DirCursor& to,
                        std::string_view name) {
  const auto there = to.find(name, Kind::Regular);
  if (!there ||
      !linkedTogether(from.fd(), source, to.fd(), there->name.c_str()) ||
      calls.unlinkat(from.fd(), source, 0) != 0) {
    return false;
  }
  from.noteRemoved(source);
  return true;
}

bool copyContents(const MoveCalls& calls, int in, int out) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = calls.write(out, buffer + done, std::size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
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
      .openat = systemOpenat,
      .write = ::write,
      .lseek = ::lseek,
  };
  return calls;
}

bool makeNormalFile(ListingCache& cache, std::string_view dir,
                    std::string_view relative) {
  const auto levels = splitLevels(relative);
  if (!levels) return false;
  DirCursor parent(cache, dir);
  const auto match = findRegular(parent, *levels);
  if (!match || parent.fd() < 0) return false;
  // The mode of a file with more links is that of every link, some of which
  // may lie outside the card.
  const auto leftAsItIs = [](const struct stat& st) {
    return st.st_nlink != 1 || (st.st_mode & S_IWUSR);
  };
  struct stat st;
  if (::fstatat(parent.fd(), match->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) !=
          0 ||
      !S_ISREG(st.st_mode)) {
    return false;
  }
  if (leftAsItIs(st)) return true;
  // Changed through a descriptor of the file itself, opened without
  // following a link: a path would be looked up again.
  UniqueFd fd(
      ::openat(parent.fd(), match->name.c_str(),
               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return false;
  }
  if (leftAsItIs(st)) return true;
  return ::fchmod(fd.get(), (st.st_mode & 07777) | S_IWUSR) == 0;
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
  const char* src = source.match->name.c_str();

  DirCursor to(cache, toDir, LinkPolicy::NotALink);
  if (!to.descendAllButLast(*source.levels)) return MoveResult::Failed;
  if (to.anyNamed(name)) {
    return finishLinkedInBoth(calls, from, src, to, name) ? MoveResult::Moved
                                                          : MoveResult::Failed;
  }
  const int fromFd = from.fd();
  const int toFd = to.fd();
  const auto card = to.device();
  if (fromFd < 0 || toFd < 0 || !card) return MoveResult::Failed;
  if (!renameNoReplace(calls, cache.reads, cache.refusedOn(*card), fromFd, src,
                       toFd, name.c_str())) {
    return afterFailedMove(calls, cache.reads, from, src, to, name);
  }
  from.noteRemoved(source.match->name);
  to.noteAdded(name, DT_REG);
  return MoveResult::Moved;
}

CopyResult copyFileReplacing(ListingCache& cache, std::string_view fromDir,
                             std::string_view toDir, std::string_view relative,
                             const MoveCalls& calls) {
  Source source(cache, fromDir, relative);
  // As for a move: a directory that could not be read is no absent file.
  if (!source.match) {
    return source.levels && source.dir.unreadable() ? CopyResult::Failed
                                                    : CopyResult::SourceAbsent;
  }
  const std::string& name = source.name;
  const int fromFd = source.dir.fd();
  if (fromFd < 0) return CopyResult::Failed;
  UniqueFd in(calls.openat(
      fromFd, source.match->name.c_str(),
      O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0));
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
      sameFile(old, st)) {
    return CopyResult::Failed;
  }
  removeLeftTemporaries(calls, to);

  std::string temporary;
  UniqueFd out = createTemporary(calls, toFd, temporary);
  if (!out.valid()) return CopyResult::Failed;
  bool ok = copyContents(calls, in.get(), out.get());
  if (ok) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.get(), times);  // the copy keeps its date where it can
    ok = ::fsync(out.get()) == 0;
  }
  ok = out.close() && ok;
  ok = ok && calls.renameat(toFd, temporary.c_str(), toFd, target.c_str()) == 0;
  if (!ok) {
    calls.unlinkat(toFd, temporary.c_str(), 0);
    return CopyResult::Failed;
  }
  ::fsync(toFd);  // the rename itself; not every file system can say
  if (!earlier) to.noteAdded(target, DT_REG);
  return CopyResult::Copied;
}

}  // namespace quorvel::platform

/*
 * Resolves names below a base directory level by level, ignoring letter case and carrying on with
 * the spelling found. A cursor holds its position as a list of names that descend() extends; fd()
 * opens those levels later, when a system call needs a descriptor, and key() identifies the
 * directory to the shared cache. Failures other than absence are recorded in both the cursor and
 * the cache, so a caller can tell "not there" from "could not look".
 */
#include "platform/posix/lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ascii_case.h"
#include "platform/path.h"

namespace quorvel::platform {

Kind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return Kind::Regular;
  if (S_ISDIR(mode)) return Kind::Directory;
  return Kind::Other;
}

bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find('\0') == std::string_view::npos &&
         name.find('/') == std::string_view::npos;
}

// The views returned point into the caller's text, which must outlive them. A leading, doubled or
// trailing separator makes an empty level, and the whole name is then refused.
std::optional<std::vector<std::string_view>> splitLevels(
    std::string_view relative) {
  std::vector<std::string_view> levels;
  for (;;) {
    const auto sep = relative.find(kSeparator);
    const std::string_view level = relative.substr(0, sep);
    if (!isPlainName(level)) return std::nullopt;
    levels.push_back(level);
    if (sep == std::string_view::npos) return levels;
    relative.remove_prefix(sep + 1);
  }
}

bool meansAbsent(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

DirCursor::DirCursor(ListingCache& cache, std::string_view base,
                     LinkPolicy policy)
    : cache_(cache), base_(base), policy_(policy) {
  // Read as a C string, such a base would end at its NUL and name a different directory; NUL also
  // separates the parts of a route.
  if (base_.find('\0') != std::string::npos) unreachable_ = true;
}

std::string DirCursor::route(std::size_t depth) const {
  // The first letter keeps the two link policies apart, so a base opened through a link is not
  // handed to a cursor that forbids one. Base "/card" with the level "DCIM" gives "m/card", NUL,
  // "DCIM" where links are allowed.
  std::string r(policy_ == LinkPolicy::NotALink ? "n" : "m");
  r += base_;
  for (std::size_t i = 0; i < depth; ++i) {
    r += '\0';
    r += levels_[i];
  }
  return r;
}

std::string DirCursor::pathAt(std::size_t depth) const {
  std::string p = base_;
  for (std::size_t i = 0; i < depth; ++i) p = joinPath(p, levels_[i]);
  return p;
}

std::string DirCursor::path(std::string_view name) const {
  const std::string dir = pathAt(levels_.size());
  return name.empty() ? dir : joinPath(dir, name);
}

void DirCursor::failed(std::string what) {
  failed_ = true;
  cache_.noteFailedLookup(std::move(what));
}

int DirCursor::fd() {
  if (unreachable_) return -1;
  while (fd_ < 0 || openedDepth_ < levels_.size()) {
    // Opening catches up one level at a time: with the base open and two levels stepped into
    // since, openedDepth_ is 0, so the loop opens depth 1 and then depth 2, each relative to the
    // one before.
    const std::size_t depth = fd_ < 0 ? 0 : openedDepth_ + 1;
    const std::string at = route(depth);
    int next = cache_.openedDirectory(at);
    if (next < 0) {
      const int noFollow = policy_ == LinkPolicy::NotALink ? O_NOFOLLOW : 0;
      UniqueFd opened =
          depth == 0 ? cache_.pins.open(base_, noFollow)
                     : openDirectoryAt(cache_.reads.openat, fd_,
                                       levels_[depth - 1].c_str(), O_NOFOLLOW);
      if (!opened.valid()) {
        // Absence is an ordinary answer and is not recorded as a failure. Either way unreachable_
        // makes later calls return -1 without another try.
        if (!meansAbsent(errno)) failed(pathAt(depth));
        unreachable_ = true;
        fd_ = -1;
        own_.reset();
        return -1;
      }
      next = cache_.keepOpen(at, opened);
      if (next < 0) {
        // With the cache closed the cursor owns the descriptor. The parent's is replaced only now,
        // after the child has been opened relative to it.
        own_ = std::move(opened);
        next = own_.get();
      }
    }
    fd_ = next;
    openedDepth_ = depth;
  }
  return fd_;
}

std::optional<dev_t> DirCursor::device() {
  const auto k = key();
  if (!k) return std::nullopt;
  return k->dev;
}

std::optional<Listing> DirCursor::readFromStart() {
  const int f = fd();
  if (f < 0) return std::nullopt;
  // A shared descriptor may have been read to its end by another cursor;
  // one of this cursor's own is read once, from a fresh open.
  auto read = f != own_.get() && ::lseek(f, 0, SEEK_SET) != 0
                  ? std::nullopt
                  : readListing(cache_.reads, f);
  if (!read) failed(path());
  return read;
}

// Makes no system call, which lets find() use a kept listing without opening the directory.
std::optional<DirKey> DirCursor::knownKey() const {
  if (key_) return key_;
  if (levels_.empty()) return cache_.baseKey(base_);
  return cache_.routeKey(route(levels_.size()));
}

std::optional<DirKey> DirCursor::key() {
  if (auto known = knownKey()) return known;
  struct stat st;
  const int f = fd();
  if (f < 0) return std::nullopt;
  if (::fstat(f, &st) != 0) {
    failed(path());
    return std::nullopt;
  }
  key_ = DirKey{st.st_dev, st.st_ino};
  if (levels_.empty()) {
    cache_.rememberBase(base_, *key_);
  } else {
    cache_.rememberRoute(route(levels_.size()), *key_);
  }
  return key_;
}

Listing* DirCursor::listing() {
  if (cache_.isOpen()) {
    const auto k = key();
    if (!k) return nullptr;
    if (Listing* kept = cache_.find(*k)) return kept;
    auto read = readFromStart();
    return read ? cache_.keep(*k, std::move(*read)) : nullptr;
  }
  // This listing belongs to the cursor, so a pointer to it is good only until descend() resets it.
  if (!scratch_) scratch_ = readFromStart();
  return scratch_ ? &*scratch_ : nullptr;
}

Kind DirCursor::kindOf(DirEntry& entry) {
  if (entry.type == DT_UNKNOWN) {
    // A directory that cannot be opened said so already.
    const int f = fd();
    if (f < 0) return Kind::Other;
    // A successful read stores the type in the entry itself, so asking again about a kept entry
    // costs no further call.
    if (!statEntry(cache_.reads, f, entry)) {
      if (!meansAbsent(errno)) failed(path(entry.name));
      return Kind::Other;
    }
  }
  if (entry.type == DT_REG) return Kind::Regular;
  if (entry.type == DT_DIR) return Kind::Directory;
  return Kind::Other;
}

std::optional<DirCursor::Match> DirCursor::find(std::string_view name,
                                                Kind wanted) {
  if (!isPlainName(name)) return std::nullopt;
  const std::string exact(name);
  Listing* entries = nullptr;
  // A kept listing is preferred even to a single status read. Without one, the exact spelling is
  // tried first, which can spare reading a large directory; if that fails or finds another kind,
  // the listing may still hold a different spelling of the wanted kind.
  if (const auto k = knownKey()) entries = cache_.find(*k);
  if (!entries) {
    const int f = fd();
    if (f < 0) return std::nullopt;
    struct stat st;
    // A failure here is settled by the listing below.
    if (cache_.reads.fstatat(f, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        kindOfMode(st.st_mode) == wanted) {
      Match m{exact, st};
      if (wanted == Kind::Directory) m.dir = DirKey{st.st_dev, st.st_ino};
      return m;
    }
    entries = listing();
    if (!entries) return std::nullopt;
  }
  const DirEntry* found = nullptr;
  for (DirEntry& e : *entries) {
    // Names are compared first, so an unknown type costs a status read only for entries that could
    // match.
    if (!equalsIgnoringCase(e.name, name) || kindOf(e) != wanted) continue;
    if (e.name == name) {
      found = &e;
      break;
    }
    // The first other spelling is held while the search goes on for the exact one. Asked for
    // "DCIM" with "dcim" listed before it, the loop passes "dcim" and ends on "DCIM"; asked for
    // "Dcim", it returns "dcim".
    if (!found) found = &e;
  }
  if (!found) return std::nullopt;
  return Match{.name = found->name, .dir = found->child};
}

std::vector<std::string> DirCursor::allNamed(std::string_view name,
                                             Kind wanted) {
  std::vector<std::string> names;
  if (!isPlainName(name)) return names;
  Listing* entries = listing();
  if (!entries) {
    if (auto m = find(name, wanted)) names.push_back(std::move(m->name));
    return names;
  }
  for (DirEntry& e : *entries) {
    if (!equalsIgnoringCase(e.name, name) || kindOf(e) != wanted) continue;
    if (e.name == name) {
      // Asked for "A.JPG" where "a.jpg" is listed first, this gives "A.JPG", "a.jpg".
      names.insert(names.begin(), e.name);
    } else {
      names.push_back(e.name);
    }
  }
  return names;
}

bool DirCursor::unreadable() {
  // Called for its effect on failed_, which is never cleared and so also covers failures met on
  // the way to this directory.
  listing();
  return failed_;
}

bool DirCursor::anyNamed(std::string_view name) {
  Listing* entries = listing();
  if (!entries) return true;
  for (const DirEntry& e : *entries) {
    if (equalsIgnoringCase(e.name, name)) return true;
  }
  return false;
}

// On failure the cursor stays where it was. On success only the position changes; the descriptor
// follows at the next fd().
bool DirCursor::descend(std::string_view level) {
  auto m = find(level, Kind::Directory);
  if (!m) return false;
  levels_.push_back(std::move(m->name));
  // This may be empty, when the match came from a listing that gave just a type; key() then finds
  // it by route or by fstat. The old key must not remain, as it identifies the parent.
  key_ = m->dir;
  scratch_.reset();
  return true;
}

bool DirCursor::descendAllButLast(const std::vector<std::string_view>& levels) {
  // Written as i + 1 so that an empty list does not wrap below zero. When a level is missing, the
  // cursor stays at the last one reached.
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
    if (!descend(levels[i])) return false;
  }
  return true;
}

void DirCursor::noteAdded(std::string_view name, unsigned char type) {
  if (!cache_.isOpen()) return;
  if (const auto k = key()) cache_.added(*k, name, type);
}

void DirCursor::noteRemoved(std::string_view name) {
  if (!cache_.isOpen()) return;
  if (const auto k = key()) cache_.removed(*k, name);
}

std::optional<DirCursor::Match> findRegular(
    DirCursor& dir, const std::vector<std::string_view>& levels) {
  // The empty check must come first: descendAllButLast() returns true for no levels, and back()
  // needs at least one.
  if (levels.empty() || !dir.descendAllButLast(levels)) return std::nullopt;
  return dir.find(levels.back(), Kind::Regular);
}

}  // namespace quorvel::platform

#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix/fd.h"
#include "platform/posix/listing.h"
#include "platform/posix/listing_cache.h"

namespace quorvel::platform {

enum class Kind { Regular, Directory, Other };

Kind kindOfMode(mode_t mode);

// The levels of a relative name; empty when a level is empty, "." or "..",
// or holds a NUL byte, so a name can never leave its base directory.
std::optional<std::vector<std::string_view>> splitLevels(
    std::string_view relative);

// True for a name that can be one level of a path.
bool isPlainName(std::string_view name);

// True when a failed call said the name is not there, or is a link or not a
// directory where O_NOFOLLOW | O_DIRECTORY refuse one on purpose: a name
// below it is not there either. Any other error (EACCES, EIO, EMFILE, ...)
// is no answer at all.
bool meansAbsent(int error);

// A directory reached from a base directory by levels matched without regard
// to case, exact spelling first. No level is ever a link; the base is taken
// as given, links and all, unless it must not be a link itself (a backup
// directory, which lies on the card). The directory is opened only when a
// system call needs it, so a lookup answered by kept listings costs none,
// and while a cache is open each route is opened once and the descriptor
// shared by every cursor that takes it.
class DirCursor {
 public:
  DirCursor(ListingCache& cache, std::string_view base,
            LinkPolicy policy = LinkPolicy::MayBeLink);
  DirCursor(const DirCursor&) = delete;
  DirCursor& operator=(const DirCursor&) = delete;

  struct Match {
    std::string name;                 // as stored
    std::optional<struct stat> st{};  // when a system call read it
    std::optional<DirKey> dir{};      // a directory's key, when known
  };

  // The entry of the wanted kind named like name, exact spelling first.
  std::optional<Match> find(std::string_view name, Kind wanted);
  // The stored names of every entry of the wanted kind named like name,
  // exact spelling first; where the directory cannot be listed, only the
  // exact spelling can be looked up.
  std::vector<std::string> allNamed(std::string_view name,
                                    Kind wanted = Kind::Regular);
  // True when the directory, or an entry of it looked at, could not be
  // read for a reason other than not being there: a name missing from it
  // may still be there.
  bool unreadable();
  // True when any entry of the directory bears the name in any letter case.
  // Fails closed: true when the directory cannot be read.
  bool anyNamed(std::string_view name);
  // Steps into the subdirectory named like level.
  bool descend(std::string_view level);
  // Steps through every level but the last, to the directory that holds the
  // last; false when one is missing.
  bool descendAllButLast(const std::vector<std::string_view>& levels);

  // The levels stepped through, as stored.
  const std::vector<std::string>& storedLevels() const { return levels_; }
  // The full path of the directory, or of name in it.
  std::string path(std::string_view name = {}) const;

  // An entry's kind, its status read where the listing left it unknown;
  // Other when that cannot be read.
  Kind kindOf(DirEntry& entry);

  // The open directory, or -1 when it cannot be opened.
  int fd();
  // The device the directory lies on, or empty when it cannot be opened.
  std::optional<dev_t> device();
  // The listing, read once and kept while the cache is open; null when the
  // directory cannot be read.
  Listing* listing();

  // Keeps a kept listing current after a change made here.
  void noteAdded(std::string_view name, unsigned char type);
  void noteRemoved(std::string_view name);

 private:
  std::optional<DirKey> key();
  std::optional<DirKey> knownKey() const;
  std::string route(std::size_t depth) const;
  std::string pathAt(std::size_t depth) const;
  // Records a call that failed for a reason other than absence.
  void failed(std::string what);
  // The listing read through fd(), from its start whoever read it before.
  std::optional<Listing> readFromStart();

  ListingCache& cache_;
  std::string base_;
  std::vector<std::string> levels_;  // stored names below base_
  std::size_t openedDepth_ = 0;      // levels fd_ has reached
  int fd_ = -1;                      // own_, or one the cache keeps open
  UniqueFd own_;
  bool unreachable_ = false;
  bool failed_ = false;
  LinkPolicy policy_ = LinkPolicy::MayBeLink;
  std::optional<DirKey> key_;
  std::optional<Listing> scratch_;  // the listing while no cache is open
};

// The regular file named by levels below the cursor, which is left at the
// directory that holds it.
std::optional<DirCursor::Match> findRegular(
    DirCursor& dir, const std::vector<std::string_view>& levels);

}  // namespace quorvel::platform

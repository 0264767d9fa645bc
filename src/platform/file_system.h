#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::platform {

struct LocalDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

enum class MoveResult {
  Moved,
  SourceAbsent,  // no ordinary file of that name: not a failure
  Failed,        // the file is there but stays where it was
};

enum class CopyResult { Copied, SourceAbsent, Failed };

// Whether a directory given to a service may itself be a link: the user's own
// directories may, a backup directory on the card may not. Levels below it
// are never followed through a link either way.
enum class LinkPolicy { MayBeLink, NotALink };

// The file-system services of the tool. Names below are given as a directory
// taken as it is (the user's choice) and a name relative to it whose levels,
// joined with kSeparator, are each matched without regard to letter case,
// preferring an exact match. No service follows a symbolic link anywhere
// inside the directory, and names may be any bytes.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // An ordinary file: a regular file, not a directory, not a link (and on
  // Windows not hidden or system).
  virtual bool isOrdinaryFile(std::string_view dir,
                              std::string_view relative) = 0;

  // Any entry of dir, file or directory, whose name begins with prefix
  // without regard to case (the RES_* probe).
  virtual bool hasEntryWithPrefix(std::string_view dir,
                                  std::string_view prefix) = 0;

  // Last-modified date of an ordinary file, in local time.
  virtual std::optional<LocalDate> modifiedDate(std::string_view dir,
                                                std::string_view relative) = 0;

  // Bytes of all regular files under dir at any depth, links not followed;
  // a subdirectory that cannot be read is skipped. Empty when dir itself
  // cannot be read.
  virtual std::optional<std::uint64_t> treeSize(std::string_view dir) = 0;

  // Creates the directory name (one level) in dir; false when it exists
  // already in any letter case, or fails. policy says whether dir itself may
  // be a link.
  virtual bool createDirectory(std::string_view dir, std::string_view name,
                               LinkPolicy policy) = 0;

  // Makes an ordinary file a normal one its owner may write (POSIX: u+w),
  // never through a link.
  virtual bool clearAttributes(std::string_view dir,
                               std::string_view relative) = 0;

  // Renames fromDir/relative to toDir/relative within one volume; toDir must
  // not itself be a link (it lies on the card, outside input). The last
  // level is created with the spelling given; levels above it must exist.
  // Never replaces anything: it fails when any entry of the destination's
  // name exists in any letter case, also where the file system refuses an
  // atomic no-replace rename. Moves ordinary files only; a cross-device
  // rename is a failure, never a copy.
  virtual MoveResult moveNoReplace(std::string_view fromDir,
                                   std::string_view toDir,
                                   std::string_view relative) = 0;

  // Copies fromDir/relative to toDir/relative (toDir not a link), replacing
  // an earlier copy only by renaming a complete, flushed temporary file over
  // it.
  virtual CopyResult copyReplacing(std::string_view fromDir,
                                   std::string_view toDir,
                                   std::string_view relative) = 0;

  // True for a path that must not hold an install directory: empty, the
  // root, or the root of a mounted file system (a drive root on Windows).
  virtual bool isRootDirectory(std::string_view dir) = 0;

  // While a cache is open (nested counts), directory listings read for
  // case-insensitive lookups are kept and kept current by this object's own
  // changes, so each directory is listed at most once per click; treeSize
  // fills it as it walks.
  virtual void openListingCache() = 0;
  virtual void closeListingCache() = 0;
};

class ListingCacheScope {
 public:
  explicit ListingCacheScope(FileSystem& fs) : fs_(fs) {
    fs_.openListingCache();
  }
  ~ListingCacheScope() { fs_.closeListingCache(); }
  ListingCacheScope(const ListingCacheScope&) = delete;
  ListingCacheScope& operator=(const ListingCacheScope&) = delete;

 private:
  FileSystem& fs_;
};

}  // namespace quorvel::platform

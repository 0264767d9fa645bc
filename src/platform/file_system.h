#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // The file's directory cannot be read and the name is not there as
  // spelled: whether a file of that name stays there cannot be told.
  DirectoryUnreadable,
  // The move failed and, looked at once more, the file is neither in its
  // place nor in the backup: the card's driver lost it on the way.
  Lost,
};

// What names one directory for as long as it exists, whatever path leads to
// it: device and inode on POSIX, volume serial number and file ID on Windows.
// On POSIX the mount it is seen through counts too, so a card mounted again
// (or another in the same reader) is never taken for the one seen before.
struct DirectoryId {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::uint64_t fileHigh = 0;  // the upper half of a 128-bit file ID
  std::uint64_t mount = 0;
  friend bool operator==(const DirectoryId&, const DirectoryId&) = default;
};

enum class CopyResult { Copied, SourceAbsent, Failed };

// What a directory a run moves into holds before the run, so a preview can
// leave out what the move would refuse.
struct DirectoryLook {
  enum class State {
    Absent,      // not there: the run makes it, and every name in it is free
    Listed,      // names holds every entry, as stored
    Refused,     // there, but no directory a move enters (a link, a file)
    Unreadable,  // could not be looked into: a failed lookup
  };
  State state = State::Absent;
  std::vector<std::string> names{};
  std::uint64_t volume = 0;  // when listed, as DirectoryId::volume
};

// A directory kept open from one click to a later one. While it is held the
// system keeps its identity: FAT and exFAT store no inode numbers, so a
// directory the kernel forgets comes back under a new one, but never while
// something holds it open.
class HeldDirectory {
 public:
  virtual ~HeldDirectory() = default;
  virtual DirectoryId id() const = 0;
  // True when the directory has been deleted but stays until the hold ends
  // (Windows, where a deleted directory keeps its name until the last handle
  // on it goes); on POSIX its path no longer leads there.
  virtual bool deletionPending() const { return false; }
};

// Whether a directory given to a service may itself be a link: the user's own
// directories may, a backup directory on the card may not. Levels below it
// are never followed through a link either way.
enum class LinkPolicy { MayBeLink, NotALink };

// The file-system services of the tool. Names below are given as a directory
// taken as it is (the user's choice) and a name relative to it whose levels,
// joined with kSeparator, are each matched without regard to letter case,
// preferring an exact match. No service follows a symbolic link anywhere
// inside the directory, and names may be any bytes.
//
// Only "not there" is absence: the name is missing (ENOENT; on Windows file
// or path not found), or is a link or not a directory where one is refused
// on purpose. Any other failure of a lookup, a listing or a status read (no
// permission, an I/O error, no descriptors or memory left, a sharing
// violation) is never an answer "not there": lookupFailed() tells of it, and
// failedLookupPath() names what could not be read.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // An ordinary file: a regular file, not a directory, not a link (and on
  // Windows not hidden or system).
  virtual bool isOrdinaryFile(std::string_view dir,
                              std::string_view relative) = 0;

  // Every ordinary file named like relative in any letter case, as stored
  // (relative, levels joined with kSeparator), the one isOrdinaryFile finds
  // first: on a case-sensitive disk POI01.cld and POI01.CLD are two files.
  virtual std::vector<std::string> ordinaryFilesNamed(
      std::string_view dir, std::string_view relative) = 0;

  // Any entry of dir, file or directory, whose name begins with prefix
  // without regard to case (the RES_* probe).
  virtual bool hasEntryWithPrefix(std::string_view dir,
                                  std::string_view prefix) = 0;

  // Last-modified date of an ordinary file, in local time.
  virtual std::optional<LocalDate> modifiedDate(std::string_view dir,
                                                std::string_view relative) = 0;

  // Bytes of all regular files under dir at any depth, links not followed,
  // saturating rather than wrapping, and never short of descriptors for a
  // deep tree. Empty when dir, or any directory or file below it, cannot be
  // read for a reason other than not being there (lookupFailed() then names
  // it): never a size that leaves something out.
  virtual std::optional<std::uint64_t> treeSize(std::string_view dir) = 0;

  // Regular files this object's size walks have counted so far, all walks
  // together. Safe to read on any thread while a walk runs, and never a
  // call to the card: the window's progress reads it.
  virtual std::uint64_t filesWalked() const { return 0; }

  // Bytes of the file moveNoReplace would move for relative (a regular
  // file, found as the move finds it, whatever its attributes); empty when
  // there is none. While a listing cache is open, a file of dir or of a
  // directory in it that treeSize of dir walked past is answered from that
  // walk, with no system call. A file that cannot be read is a failed
  // lookup, not an absent one.
  virtual std::optional<std::uint64_t> fileSize(std::string_view dir,
                                                std::string_view relative) = 0;

  // Creates the directory name (one level) in dir; false when it exists
  // already in any letter case, or fails. policy says whether dir itself may
  // be a link.
  virtual bool createDirectory(std::string_view dir, std::string_view name,
                               LinkPolicy policy) = 0;

  // Readies an ordinary file for its move, never through a link: it becomes
  // a normal file, on Windows with read-only, hidden, system and archive
  // off, on POSIX with its owner's write permission back (changed through a
  // descriptor of the file, never a path). A file with more than one link
  // is left as it is: its attributes are those of every link, some of which
  // may lie outside the card.
  virtual bool clearAttributes(std::string_view dir,
                               std::string_view relative) = 0;

  // Renames fromDir/relative to toDir/relative within one volume; toDir must
  // not itself be a link (it lies on the card, outside input). The last
  // level is created with the spelling given; levels above it must exist.
  // Never replaces anything: it fails when any entry of the destination's
  // name exists in any letter case. Where the file system has neither an
  // atomic no-replace rename nor hard links, the name is looked for afresh
  // just before a plain rename, as mv -n does there. Moves ordinary files
  // only; a cross-device rename is a failure, never a copy. On POSIX,
  // after a failed rename the source is looked at once more (and the backup
  // only when it is gone), so a file the card lost on the way is Lost.
  virtual MoveResult moveNoReplace(std::string_view fromDir,
                                   std::string_view toDir,
                                   std::string_view relative) = 0;

  // Copies fromDir/relative to toDir/relative (toDir not a link), replacing
  // an earlier copy only by renaming a complete, flushed temporary file over
  // it. Temporary files an interrupted copy left in that directory go.
  // SourceAbsent only when the source is not there; a source whose
  // directory cannot be read is Failed.
  virtual CopyResult copyReplacing(std::string_view fromDir,
                                   std::string_view toDir,
                                   std::string_view relative) = 0;

  // True for a path that must not hold an install directory: empty, the
  // root, or the root of a mounted file system (a drive root on Windows).
  virtual bool isRootDirectory(std::string_view dir) = 0;

  // The directory dir names now, links followed; empty when it names none.
  virtual std::optional<DirectoryId> directoryId(std::string_view dir) = 0;

  // Opens dir once; until unpinDirectories, every service handed exactly
  // this path, or this path and one more level, works on the directory
  // opened now, whatever the path comes to name meanwhile. The opened
  // directory's identity, or empty (nothing pinned) when it cannot be opened.
  virtual std::optional<DirectoryId> pinDirectory(std::string_view dir) = 0;
  virtual void unpinDirectories() = 0;

  // Keeps dir open (links followed, through its pin where it has one) until
  // the result goes; null when it cannot be opened. The hold keeps no one
  // else from reading, writing, renaming or deleting, but while it lasts the
  // card cannot be unmounted or safely removed.
  virtual std::unique_ptr<HeldDirectory> holdDirectory(
      std::string_view dir) = 0;

  // Whether dir is the directory ancestor or lies anywhere below it, as the
  // file system has it (links in dir followed); empty when that cannot be
  // told: dir cannot be opened or the directories above it cannot be named.
  virtual std::optional<bool> liesWithin(std::string_view dir,
                                         const DirectoryId& ancestor) = 0;

  // The directory dir/relative (relative empty: dir itself, not a link;
  // levels below it matched as a move matches them, never through a link),
  // looked into as a move into it would find it. While a listing cache is
  // open each directory is listed once.
  virtual DirectoryLook lookInto(std::string_view dir,
                                 std::string_view relative) = 0;

  // True when fromDir/relative and the file of its name in toDir are one
  // file linked in both places (a move cut short between its link and its
  // unlink): a move then only takes the first link away, and succeeds.
  virtual bool linkedInBoth(std::string_view fromDir, std::string_view toDir,
                            std::string_view relative) = 0;

  // The volume (as DirectoryId::volume) the directory dir/relative lies on,
  // relative naming a directory below dir (empty: dir itself) found as the
  // lookups find it; empty when it cannot be reached. While a listing cache
  // is open, a directory the size walk entered costs no system call.
  virtual std::optional<std::uint64_t> volumeOf(std::string_view dir,
                                                std::string_view relative) = 0;

  // True when a lookup, listing or status read (the size walk's too) since
  // the listing cache was opened could not be made for a reason other than
  // the name not being there (no permission, no descriptors or memory left,
  // a failing card): a file it reported absent may be there.
  virtual bool lookupFailed() = 0;
  // The full path of the first such failure, the directory or file that
  // could not be read, when it is known.
  virtual std::optional<std::string> failedLookupPath() = 0;
  // True when that first failure was another program holding the directory
  // or file without sharing it (a sharing violation on Windows), not the card.
  virtual bool failedLookupInUse() = 0;

  // While a cache is open (nested counts), directory listings read for
  // case-insensitive lookups are kept and kept current by this object's own
  // changes, so each directory is listed at most once per click; treeSize
  // fills it as it walks.
  virtual void openListingCache() = 0;
  virtual void closeListingCache() = 0;
};

// Unpins every pinned directory when it goes.
class PinScope {
 public:
  explicit PinScope(FileSystem& fs) : fs_(fs) {}
  ~PinScope() { fs_.unpinDirectories(); }
  PinScope(const PinScope&) = delete;
  PinScope& operator=(const PinScope&) = delete;

 private:
  FileSystem& fs_;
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

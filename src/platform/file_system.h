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
  // The file's directory cannot be listed and the name is not there as
  // spelled: whether a file of that name stays there cannot be told.
  DirectoryUnreadable,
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

// A directory kept open from one click to a later one. While it is held the
// system keeps its identity: FAT and exFAT store no inode numbers, so a
// directory the kernel forgets comes back under a new one, but never while
// something holds it open.
class HeldDirectory {
 public:
  virtual ~HeldDirectory() = default;
  virtual DirectoryId id() const = 0;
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
  // saturating rather than wrapping; a subdirectory that cannot be read is
  // skipped, but never one merely deeper than the descriptors at hand. Empty
  // when dir itself cannot be read.
  virtual std::optional<std::uint64_t> treeSize(std::string_view dir) = 0;

  // Regular files this object's size walks have counted so far, all walks
  // together. Safe to read on any thread while a walk runs, and never a
  // call to the card: the window's progress reads it.
  virtual std::uint64_t filesWalked() const { return 0; }

  // Bytes of the file moveNoReplace would move for relative (a regular
  // file, found as the move finds it, whatever its attributes); empty when
  // there is none. While a listing cache is open, a file of dir or of a
  // directory in it that treeSize of dir walked past is answered from that
  // walk, with no system call.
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
  // only; a cross-device rename is a failure, never a copy.
  virtual MoveResult moveNoReplace(std::string_view fromDir,
                                   std::string_view toDir,
                                   std::string_view relative) = 0;

  // Copies fromDir/relative to toDir/relative (toDir not a link), replacing
  // an earlier copy only by renaming a complete, flushed temporary file over
  // it. Temporary files an interrupted copy left in that directory go.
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

  // True when a lookup since the listing cache was opened could not be made
  // for a reason other than the name not being there (no descriptors or
  // memory left, a failing card): a file it reported absent may be there.
  virtual bool lookupFailed() { return false; }
  // The full path of the first such lookup, the directory or file that
  // could not be read, when it is known.
  virtual std::optional<std::string> failedLookupPath() { return std::nullopt; }
  // True when that first failure was another program holding the directory
  // or file without sharing it (a sharing violation on Windows), not the card.
  virtual bool failedLookupInUse() { return false; }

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

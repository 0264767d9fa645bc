#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/posix/fd.h"
#include "platform/posix/listing.h"
#include "platform/posix/pins.h"

namespace quorvel::platform {

// The kinds of move a card has refused once: they are not tried again on it.
struct RefusedMoves {
  bool noReplaceRename = false;
  bool hardLinks = false;
};

// Directory listings kept while a cache is open, so a survey or a run lists
// each directory once and opens it once. Nothing is kept while it is closed.
class ListingCache {
 public:
  explicit ListingCache(const ReadCalls& calls = {}) : reads(calls) {
    pins.openat = calls.openat;
  }

  void open() {
    if (depth_++ == 0) failedLookup_.reset();
  }
  void close();
  bool isOpen() const { return depth_ > 0; }

  // The kept listing of a directory, or null. Pointers stay valid until the
  // cache closes or forgets the listing (after a change it cannot follow).
  Listing* find(const DirKey& key);
  // Keeps a listing (replacing an older one) and returns where it is kept,
  // or null when the cache is closed.
  Listing* keep(const DirKey& key, Listing listing);

  // A base directory, as the caller spelled it, seen to be this directory.
  std::optional<DirKey> baseKey(std::string_view base) const;
  void rememberBase(std::string_view base, const DirKey& key);
  // A directory below a base, by its route (see openedDirectory), seen to
  // be this directory.
  std::optional<DirKey> routeKey(const std::string& route) const;
  void rememberRoute(const std::string& route, const DirKey& key);

  // Keeps listings current after this program's own changes.
  void added(const DirKey& dir, std::string_view name, unsigned char type);
  void removed(const DirKey& dir, std::string_view name);

  // A directory opened earlier by the same route (base, link policy and
  // stored levels joined by NUL bytes, which no name holds), or -1.
  int openedDirectory(const std::string& route) const;
  // Keeps fd open until the cache closes and returns it; while the cache is
  // closed the caller keeps it (fd is left as it is) and -1 is returned.
  int keepOpen(const std::string& route, UniqueFd& fd);

  // What the card with this device number refused so far in this survey or
  // run; while the cache is closed, a fresh record each time.
  RefusedMoves& refusedOn(dev_t device);

  // A lookup since the cache opened could not be made for a reason other
  // than the name not being there: its answer "not there" may be wrong.
  // path is the directory or file that could not be read; the first is
  // kept.
  void noteFailedLookup(std::string path) {
    if (!failedLookup_) failedLookup_ = std::move(path);
  }
  bool lookupFailed() const { return failedLookup_.has_value(); }
  const std::optional<std::string>& failedLookupPath() const {
    return failedLookup_;
  }

  // The calls every reading of the card goes through.
  const ReadCalls reads;
  // The directories pinned for a survey or a run; every base directory is
  // opened through them. They outlive the cache's own openings.
  DirectoryPins pins;

 private:
  int depth_ = 0;
  std::unordered_map<DirKey, Listing, DirKeyHash> listings_;
  std::unordered_map<std::string, DirKey> bases_;
  std::unordered_map<std::string, DirKey> routes_;
  std::unordered_map<std::string, UniqueFd> opened_;
  std::unordered_map<dev_t, RefusedMoves> refused_;
  RefusedMoves unkept_;
  std::optional<std::string> failedLookup_;
};

}  // namespace quorvel::platform

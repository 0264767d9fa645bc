/*
 * Adds up the sizes of the regular files below a directory without recursion: run opens the top,
 * enter lists a directory and pushes it, and step handles one entry of the topmost frame until the
 * stack is empty. Listings come from the cache, or go into it when it is open. A top that cannot
 * be read gives no total, while a deeper directory that cannot be read is passed over.
 */
#include "platform/posix_tree_size.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "platform/posix_fd.h"
#include "platform/posix_listing.h"

namespace quorvel::platform {
namespace {

// One directory being walked. Its entries live in the cache when one is
// open, else here; either way they stay put while deeper levels are walked.
struct Frame {
  UniqueFd fd;
  Listing own{};
  Listing* kept = nullptr;
  std::size_t next = 0;
  Listing& entries() { return kept ? *kept : own; }
};

class Walk {
 public:
  explicit Walk(ListingCache& cache) : cache_(cache) {}

  std::optional<std::uint64_t> run(std::string_view dir) {
    const std::string path = dir.empty() ? "/" : std::string(dir);
    if (path.find('\0') != std::string::npos) return std::nullopt;
    UniqueFd root(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid() || !enter(std::move(root), nullptr, dir)) {
      return std::nullopt;
    }
    while (!stack_.empty()) step();
    return total_;
  }

 private:
  // Reads a directory's listing and puts it on the stack; false when it
  // cannot be read or was walked already.
  bool enter(UniqueFd fd, DirEntry* from,
             std::optional<std::string_view> base) {
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return false;
    const DirKey key{st.st_dev, st.st_ino};
    // Marked before its entries are read, so a directory reached again, as through a bind mount,
    // is neither counted twice nor walked in a circle.
    if (!seen_.insert(key).second) return false;
    Frame frame{.fd = std::move(fd), .kept = cache_.find(key)};
    if (!frame.kept) {
      auto read = readListing(frame.fd.get());
      if (!read) return false;
      if (cache_.isOpen()) {
        frame.kept = cache_.keep(key, std::move(*read));
      } else {
        frame.own = std::move(*read);
      }
    }
    if (from) from->child = key;
    if (base) cache_.rememberBase(*base, key);
    stack_.push_back(std::move(frame));
    return true;
  }

  void step() {
    Frame& top = stack_.back();
    Listing& entries = top.entries();
    if (top.next == entries.size()) {
      stack_.pop_back();
      return;
    }
    DirEntry& e = entries[top.next++];
    const int dirfd = top.fd.get();
    if (e.type == DT_UNKNOWN || e.type == DT_REG) {
      // A file is looked at even when its type is known, as its size is needed. An unknown entry
      // gets its type written to e here, so a directory found this way is still walked below.
      const auto st = statEntry(dirfd, e);
      if (!st) return;
      if (S_ISREG(st->st_mode)) total_ += std::uint64_t(st->st_size);
    }
    if (e.type != DT_DIR) return;
    UniqueFd child(::openat(dirfd, e.name.c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // Pushing may move the frames, so top must not be used after this. The entry stays put, as
    // moving a frame does not relocate its listing's elements.
    if (child.valid()) enter(std::move(child), &e, std::nullopt);
  }

  ListingCache& cache_;
  std::vector<Frame> stack_;
  std::set<DirKey> seen_;
  std::uint64_t total_ = 0;
};

}  // namespace

std::optional<std::uint64_t> sumTreeSize(std::string_view dir,
                                         ListingCache& cache) {
  return Walk(cache).run(dir);
}

}  // namespace quorvel::platform

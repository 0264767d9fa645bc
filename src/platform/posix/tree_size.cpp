#include "platform/posix/tree_size.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/posix/fd.h"
#include "platform/posix/listing.h"
#include "platform/posix/lookup.h"

namespace quorvel::platform {
namespace {

// Directories held open at once; deeper ones are reached again through
// "..", as fts does, so no depth of tree runs out of descriptors.
constexpr std::size_t kOpenLimit = 32;

constexpr int kDirectory = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool outOfDescriptors() { return errno == EMFILE || errno == ENFILE; }

// One directory being walked. Its entries live in the cache when one is
// open, else here; either way they stay put while deeper levels are walked.
// The descriptor of a frame below the top may be closed.
struct Frame {
  UniqueFd fd;
  DirKey key{};
  std::string name;  // as stored in the frame below, to open it again
  Listing own{};
  Listing* kept = nullptr;
  std::size_t next = 0;
  Listing& entries() { return kept ? *kept : own; }
};

class Walk {
 public:
  Walk(ListingCache& cache, OpenatCall openat,
       std::atomic<std::uint64_t>* counted)
      : cache_(cache),
        openat_(openat ? openat : cache.reads.openat),
        counted_(counted) {}

  std::optional<std::uint64_t> run(std::string_view dir) {
    root_ = dir;
    UniqueFd root = cache_.pins.open(dir, 0);
    if (!root.valid()) {
      if (!meansAbsent(errno)) cache_.noteFailedLookup(root_);
      return std::nullopt;
    }
    // A directory removed while held open lists as empty: it cannot be read.
    struct stat st;
    if (::fstat(root.get(), &st) != 0) {
      cache_.noteFailedLookup(root_);
      return std::nullopt;
    }
    if (st.st_nlink == 0 || !enter(std::move(root), nullptr, dir) || failed_) {
      return std::nullopt;
    }
    while (!stack_.empty() && !failed_) step();
    if (failed_) return std::nullopt;
    return total_;
  }

 private:
  // The full path of the directory of the frame at depth (one past the top
  // for a directory not yet entered: name), or of name in it.
  std::string pathTo(std::size_t depth, std::string_view name = {}) const {
    std::string p = root_;
    for (std::size_t i = 1; i <= depth && i < stack_.size(); ++i) {
      p = joinPath(p, stack_[i].name);
    }
    return name.empty() ? p : joinPath(p, name);
  }
  std::string pathOf(std::string_view name) const {
    return pathTo(stack_.size(), name);
  }

  // The walk cannot give a true size: what could not be read is named.
  void fail(std::string what) {
    cache_.noteFailedLookup(std::move(what));
    failed_ = true;
  }

  // Reads a directory's listing and puts it on the stack; false when it
  // was walked already, or cannot be read (which fails the walk).
  bool enter(UniqueFd fd, DirEntry* from,
             std::optional<std::string_view> base) {
    struct stat st;
    const std::string_view name = from ? std::string_view(from->name) : "";
    if (::fstat(fd.get(), &st) != 0) {
      fail(pathOf(name));
      return false;
    }
    const DirKey key{st.st_dev, st.st_ino};
    if (!seen_.insert(key).second) return false;
    Frame frame{.fd = std::move(fd),
                .key = key,
                .name = from ? from->name : std::string(),
                .kept = cache_.find(key)};
    if (!frame.kept) {
      auto read = readListing(cache_.reads, frame.fd.get());
      if (!read) {
        fail(pathOf(name));
        return false;
      }
      if (cache_.isOpen()) {
        frame.kept = cache_.keep(key, std::move(*read));
      } else {
        frame.own = std::move(*read);
      }
    }
    if (from) from->child = key;
    if (base) cache_.rememberBase(*base, key);
    stack_.push_back(std::move(frame));
    if (stack_.size() > kOpenLimit)
      stack_[stack_.size() - kOpenLimit - 1].fd.reset();
    return true;
  }

  // Closes the descriptor of the shallowest frame below the top that holds
  // one; false when none does.
  bool shed() {
    for (std::size_t i = 0; i + 1 < stack_.size(); ++i) {
      if (stack_[i].fd.valid()) {
        stack_[i].fd.reset();
        return true;
      }
    }
    return false;
  }

  UniqueFd openDirectory(int dirfd, const char* name) {
    for (;;) {
      UniqueFd fd(openat_(dirfd, name, kDirectory, 0));
      if (fd.valid() || !outOfDescriptors() || !shed()) return fd;
    }
  }

  static bool is(const UniqueFd& fd, const DirKey& key) {
    struct stat st;
    return fd.valid() && ::fstat(fd.get(), &st) == 0 &&
           DirKey{st.st_dev, st.st_ino} == key;
  }

  void pop() {
    Frame done = std::move(stack_.back());
    stack_.pop_back();
    if (stack_.empty() || stack_.back().fd.valid()) return;
    // Back up through "..", and only into the very directory left behind.
    Frame& parent = stack_.back();
    UniqueFd up = openDirectory(done.fd.get(), "..");
    if (is(up, parent.key)) {
      parent.fd = std::move(up);
    } else {
      reopenTop();  // the directory left was moved away meanwhile
    }
  }

  // Opens the top frame again by the names walked: from the nearest frame
  // that still holds its descriptor, or from the walk's root by its path,
  // each level checked to be the directory walked. Where one is no longer
  // there, it and the frames below it are left; the others are walked on.
  void reopenTop() {
    const std::size_t top = stack_.size() - 1;
    std::size_t from = top;
    while (from > 0 && !stack_[from - 1].fd.valid()) --from;
    for (std::size_t i = from; i <= top; ++i) {
      UniqueFd fd = i == 0 ? cache_.pins.open(root_, 0)
                           : openDirectory(stack_[i - 1].fd.get(),
                                           stack_[i].name.c_str());
      if (!is(fd, stack_[i].key)) {
        if (!fd.valid() && !meansAbsent(errno)) fail(pathTo(i));
        for (std::size_t j = i; j <= top; ++j) {
          stack_[j].next = stack_[j].entries().size();
        }
        break;
      }
      stack_[i].fd = std::move(fd);
      // Only the top needs its descriptor; the limit still holds.
      if (i > from) stack_[i - 1].fd.reset();
    }
  }

  void add(std::uint64_t bytes) {
    constexpr auto kMost = std::numeric_limits<std::uint64_t>::max();
    total_ = bytes > kMost - total_ ? kMost : total_ + bytes;
  }

  void step() {
    Frame& top = stack_.back();
    Listing& entries = top.entries();
    if (top.next == entries.size() || !top.fd.valid()) {
      pop();
      return;
    }
    DirEntry& e = entries[top.next++];
    const int dirfd = top.fd.get();
    if (e.type == DT_UNKNOWN || e.type == DT_REG) {
      const auto st = statEntry(cache_.reads, dirfd, e);
      if (!st) {
        // Gone since the listing: a later lookup looks again.
        if (meansAbsent(errno)) {
          e.type = DT_UNKNOWN;
        } else {
          fail(pathOf(e.name));
        }
        return;
      }
      if (S_ISREG(st->st_mode)) {
        add(std::uint64_t(st->st_size));
        if (counted_) counted_->fetch_add(1, std::memory_order_relaxed);
      }
    }
    if (e.type != DT_DIR) return;
    UniqueFd child = openDirectory(dirfd, e.name.c_str());
    if (child.valid()) {
      enter(std::move(child), &e, std::nullopt);
    } else if (!meansAbsent(errno)) {
      // A subdirectory that could not be opened for any other reason (no
      // permission, descriptors, memory or answer from the card left) makes
      // the whole walk fail: the size would be wrong without a word.
      fail(pathOf(e.name));
    }
  }

  ListingCache& cache_;
  OpenatCall openat_;
  std::atomic<std::uint64_t>* counted_;
  std::string root_;
  std::vector<Frame> stack_;
  std::set<DirKey> seen_;
  std::uint64_t total_ = 0;
  bool failed_ = false;
};

}  // namespace

std::optional<std::uint64_t> sumTreeSize(std::string_view dir,
                                         ListingCache& cache, OpenatCall openat,
                                         std::atomic<std::uint64_t>* counted) {
  return Walk(cache, openat, counted).run(dir);
}

}  // namespace quorvel::platform

// A slow card reader for the run benchmark: a FUSE file system with one
// image file, card.img, whose every read, write and flush waits a set delay
// before it reaches the image, one request at a time, as a card behind a
// slow reader does. A loop device over card.img carries the card's file
// system. The second file, counts, reads as the requests and bytes so far;
// writing to it starts the count afresh.
//
//   slow_card IMAGE MOUNTPOINT [DELAY_US]    DELAY_US per request (1000)
//
// It stays in the foreground until the mount point is unmounted.
#define FUSE_USE_VERSION 31

#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace {

constexpr std::string_view kImage = "/card.img";
constexpr std::string_view kCounts = "/counts";

struct Counts {
  std::uint64_t reads = 0;
  std::uint64_t readBytes = 0;
  std::uint64_t writes = 0;
  std::uint64_t writtenBytes = 0;
  std::uint64_t flushes = 0;
};

struct Card {
  int image = -1;
  std::chrono::microseconds delay{1000};
  // One request at a time reaches the card, as through a reader.
  std::mutex busy;
  Counts counts;
};

Card card;

std::string countsText() {
  std::lock_guard lock(card.busy);
  const Counts& c = card.counts;
  char text[256];
  const int n = std::snprintf(
      text, sizeof text,
      "reads %llu\nread_bytes %llu\nwrites %llu\nwritten_bytes %llu\n"
      "flushes %llu\n",
      static_cast<unsigned long long>(c.reads),
      static_cast<unsigned long long>(c.readBytes),
      static_cast<unsigned long long>(c.writes),
      static_cast<unsigned long long>(c.writtenBytes),
      static_cast<unsigned long long>(c.flushes));
  return std::string(text, static_cast<std::size_t>(n));
}

int getattrOp(const char* path, struct stat* st, fuse_file_info*) {
  std::memset(st, 0, sizeof *st);
  const std::string_view name = path;
  if (name == "/") {
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
    return 0;
  }
  st->st_nlink = 1;
  if (name == kImage) {
    struct stat image {};
    if (fstat(card.image, &image) != 0) return -errno;
    st->st_mode = S_IFREG | 0600;
    st->st_size = image.st_size;
    return 0;
  }
  if (name == kCounts) {
    // Read past its size: the file is opened for direct I/O.
    st->st_mode = S_IFREG | 0600;
    return 0;
  }
  return -ENOENT;
}

int readdirOp(const char* path, void* buffer, fuse_fill_dir_t fill, off_t,
              fuse_file_info*, fuse_readdir_flags) {
  if (std::string_view(path) != "/") return -ENOENT;
  for (const char* name : {".", "..", kImage.data() + 1, kCounts.data() + 1}) {
    fill(buffer, name, nullptr, 0, fuse_fill_dir_flags{});
  }
  return 0;
}

int openOp(const char* path, fuse_file_info* fi) {
  const std::string_view name = path;
  if (name != kImage && name != kCounts) return -ENOENT;
  // Every request reaches us: nothing is cached above the card.
  fi->direct_io = 1;
  return 0;
}

int truncateOp(const char* path, off_t, fuse_file_info*) {
  // Opening counts for writing may truncate it; the image keeps its size.
  return std::string_view(path) == kCounts ? 0 : -EPERM;
}

int readOp(const char* path, char* buffer, std::size_t size, off_t offset,
           fuse_file_info*) {
  const std::string_view name = path;
  if (name == kCounts) {
    const std::string text = countsText();
    if (offset < 0 || static_cast<std::size_t>(offset) >= text.size()) return 0;
    const std::size_t n =
        std::min(size, text.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, text.data() + offset, n);
    return static_cast<int>(n);
  }
  std::lock_guard lock(card.busy);
  std::this_thread::sleep_for(card.delay);
  const ssize_t n = pread(card.image, buffer, size, offset);
  if (n < 0) return -errno;
  ++card.counts.reads;
  card.counts.readBytes += static_cast<std::uint64_t>(n);
  return static_cast<int>(n);
}

int writeOp(const char* path, const char* buffer, std::size_t size,
            off_t offset, fuse_file_info*) {
  std::lock_guard lock(card.busy);
  if (std::string_view(path) == kCounts) {
    card.counts = Counts{};
    return static_cast<int>(size);
  }
  std::this_thread::sleep_for(card.delay);
  const ssize_t n = pwrite(card.image, buffer, size, offset);
  if (n < 0) return -errno;
  ++card.counts.writes;
  card.counts.writtenBytes += static_cast<std::uint64_t>(n);
  return static_cast<int>(n);
}

// A flush of the loop device: it waits like any other request and is
// counted, but is not passed on, since what the run costs is the delay of
// its requests, not the host's disk.
int fsyncOp(const char*, int, fuse_file_info*) {
  std::lock_guard lock(card.busy);
  std::this_thread::sleep_for(card.delay);
  ++card.counts.flushes;
  return 0;
}

bool parseDelay(const char* text, std::chrono::microseconds& delay) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 0) return false;
  delay = std::chrono::microseconds(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc != 3 && argc != 4) ||
      (argc == 4 && !parseDelay(argv[3], card.delay))) {
    std::fprintf(stderr, "usage: %s IMAGE MOUNTPOINT [DELAY_US]\n", argv[0]);
    return 2;
  }
  card.image = open(argv[1], O_RDWR | O_CLOEXEC);
  if (card.image < 0) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1],
                 std::strerror(errno));
    return 1;
  }
  fuse_operations ops{};
  ops.getattr = getattrOp;
  ops.readdir = readdirOp;
  ops.open = openOp;
  ops.truncate = truncateOp;
  ops.read = readOp;
  ops.write = writeOp;
  ops.fsync = fsyncOp;
  std::string program = argv[0];
  std::string mountPoint = argv[2];
  // In the foreground, one request at a time.
  std::string foreground = "-f";
  std::string singleThreaded = "-s";
  std::string options = "-o";
  std::string optionList = "fsname=slow_card,subtype=slow_card";
  char* fuseArgs[] = {program.data(), foreground.data(), singleThreaded.data(),
                      options.data(), optionList.data(), mountPoint.data()};
  return fuse_main(6, fuseArgs, &ops, nullptr);
}

/*
 * Names, recognises, creates and clears away the temporary files of a copy. temporaryName() and
 * isTemporaryName() share the prefix, suffix and check, so a change of layout must reach both.
 * copyFileReplacing() clears leftovers before it creates its own file, since the removal goes by
 * name, type and link count alone.
 */
#include "platform/posix_copy_temporary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

namespace quorvel::platform {
namespace {

constexpr std::string_view kPrefix = ".quorvel-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kDigits = 8;

std::uint32_t checkOf(std::string_view digits) {
  std::uint32_t hash = 2166136261u;
  const auto add = [&](std::string_view bytes) {
    for (const char c : bytes) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 16777619u;
    }
  };
  add("quorvel copy ");
  add(digits);
  return hash;
}

std::string hex(std::uint32_t value) {
  char buffer[kDigits + 1];
  // Zero padding keeps the width fixed: 31 becomes "0000001f", the eight digits isTemporaryName()
  // slices by.
  std::snprintf(buffer, sizeof buffer, "%08x", value);
  return buffer;
}

bool isLowerHex(std::string_view digits) {
  for (const char c : digits) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::string temporaryName(std::uint32_t random) {
  const std::string digits = hex(random);
  std::string name(kPrefix);
  name += digits;
  name += hex(checkOf(digits));
  name += kSuffix;
  return name;
}

bool isTemporaryName(std::string_view name) {
  // An exact length of 9 + 16 + 4 = 29 keeps prefix and suffix from overlapping and the slice
  // below in range.
  if (name.size() != kPrefix.size() + 2 * kDigits + kSuffix.size() ||
      !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
    return false;
  }
  const std::string_view digits = name.substr(kPrefix.size(), 2 * kDigits);
  return isLowerHex(digits) &&
         digits.substr(kDigits) == hex(checkOf(digits.substr(0, kDigits)));
}

UniqueFd createTemporary(const MoveCalls& calls, int dirfd, std::string& name) {
  static unsigned counter = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Time and pid stay the same through the loop; the counter alone gives each retry another
    // name.
    const std::uint32_t salt = std::uint32_t(now.tv_nsec) ^
                               (std::uint32_t(::getpid()) << 16) ^
                               (++counter * 2654435761u);
    name = temporaryName(salt);
    UniqueFd fd(calls.openat(
        dirfd, name.c_str(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    // Only a name already taken leads to another try; other errors end the loop at once.
    if (fd.valid() || errno != EEXIST) return fd;
  }
  return UniqueFd();
}

void removeLeftTemporaries(const MoveCalls& calls, DirCursor& dir) {
  Listing* entries = dir.listing();
  if (!entries) return;
  // Names are copied out first, so noteRemoved() never runs while the listing is being walked.
  std::vector<std::string> left;
  for (const DirEntry& e : *entries) {
    if (isTemporaryName(e.name)) left.push_back(e.name);
  }
  for (const std::string& name : left) {
    struct stat st;
    if (::fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_nlink == 1 &&
        calls.unlinkat(dir.fd(), name.c_str(), 0) == 0) {
      dir.noteRemoved(name);
    }
  }
}

}  // namespace quorvel::platform

/*
 * Supplies the POSIX side of the test fixtures: temporary directories, file times, sizes, modes,
 * links and the time zone. The setters throw when the system refuses, so a test does not go on
 * with a wrongly built tree, whereas removeTree ignores errors because it is called from a
 * destructor.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "support/fixture_platform.h"
#include "support/install_fixture.h"

namespace fs = std::filesystem;

namespace quorvel::testing {

// No entry list has a gap on this platform, so no case is skipped for its links.
std::string linkGap(const std::vector<Entry>&) { return {}; }

fs::path executableFile() { return fs::read_symlink("/proc/self/exe"); }

}  // namespace quorvel::testing

namespace quorvel::testing::detail {

fs::path makeTempDir() {
  std::string pattern =
      (fs::temp_directory_path() / "quorvel-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void removeTree(const fs::path& root) {
  std::error_code ec;
  // Give back write and search permission a test may have taken away.
  for (auto it = fs::recursive_directory_iterator(
           root, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      // Done while the iterator stands on the directory, before increment tries to descend into
      // it.
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add,
                      ec);
    }
  }
  // The walk visits only what lies below root, so root needs its own call.
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root, ec);
}

// "2021-03-05 14:30" becomes year 121, month 2, day 5 and is read as local time; a 'Z' right after
// the minutes makes it UTC. A date alone is enough and means midnight.
void setModified(const fs::path& path, const std::string& time) {
  std::tm tm{};
  char zone = 0;
  if (std::sscanf(time.c_str(), "%d-%d-%d %d:%d%c", &tm.tm_year, &tm.tm_mon,
                  &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &zone) < 3) {
    throw std::invalid_argument("bad time: " + time);
  }
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // Lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  const std::time_t t = zone == 'Z' ? timegm(&tm) : std::mktime(&tm);
  const timespec times[2] = {{t, 0}, {t, 0}};
  // Without following links, a symlink entry gets the time itself and its target keeps its own.
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("utimensat failed on " + path.string());
  }
}

void setSize(const fs::path& path, std::uint64_t size) {
  if (truncate(path.c_str(), static_cast<off_t>(size)) != 0) {
    throw std::runtime_error("truncate failed on " + path.string());
  }
}

void setAttributes(const fs::path& path, bool readOnly, bool hidden,
                   bool system) {
  if (hidden || system) {
    throw std::invalid_argument("no hidden or system attribute on POSIX");
  }
  // Replaces the whole mode, so execute bits go as well.
  if (readOnly) fs::permissions(path, fs::perms(0444));
}

void makeSymlink(const std::string& target, const fs::path& link) {
  fs::create_symlink(target, link);
}

void setTimeZone(const char* tz) {
  if (tz) {
    setenv("TZ", tz, 1);
  } else {
    unsetenv("TZ");
  }
  // Makes the C library take up the changed TZ at once.
  tzset();
}

}  // namespace quorvel::testing::detail

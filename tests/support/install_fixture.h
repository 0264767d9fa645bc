#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::testing {

// Paths between the tests and the program are UTF-8 bytes. A std::string
// would go through the ANSI code page on Windows, so convert with these.
std::filesystem::path u8path(std::string_view utf8);
std::string utf8(const std::filesystem::path& path);

// The file of the running program, as the system names it.
std::filesystem::path executableFile();

// A fresh directory under the system's temporary directory, removed (with
// write permission restored) when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return utf8(path_); }

 private:
  std::filesystem::path path_;
};

// One entry of an install directory, relative with '/' between levels.
struct Entry {
  enum class Kind { File, Directory, Symlink };
  std::string path{};
  Kind kind = Kind::File;
  std::uint64_t size = 0;              // sparse beyond the content
  std::string content{};               // written first
  std::optional<std::string> mtime{};  // "YYYY-MM-DD HH:MM", local time
  std::string linkTarget{};            // for symlinks, '/' between levels
  bool readOnly = false;               // mode 0444; the read-only attribute
  bool hidden = false;                 // Windows only
  bool system = false;                 // Windows only
};

inline Entry file(std::string path, std::uint64_t size = 0) {
  return Entry{.path = std::move(path), .size = size};
}
inline Entry withContent(std::string path, std::string content) {
  return Entry{.path = std::move(path), .content = std::move(content)};
}
inline Entry dated(std::string path, std::string mtime) {
  return Entry{.path = std::move(path), .mtime = std::move(mtime)};
}
inline Entry dir(std::string path) {
  return Entry{.path = std::move(path), .kind = Entry::Kind::Directory};
}
inline Entry symlink(std::string path, std::string target) {
  return Entry{.path = std::move(path),
               .kind = Entry::Kind::Symlink,
               .linkTarget = std::move(target)};
}

// Whether one directory can hold two names that differ in letter case only:
// not on Windows, whose file systems fold case themselves.
#ifdef _WIN32
inline constexpr bool kTwoSpellingsPossible = false;
#else
inline constexpr bool kTwoSpellingsPossible = true;
#endif

// Where this platform cannot make entries faithfully, why; "" where it can.
// Under Wine a link to a file shows as a plain file (and is followed), so a
// case holding one tests Wine, not Windows.
std::string linkGap(const std::vector<Entry>& entries);
inline bool fileLinksFaithful() { return linkGap({symlink("a", "b")}).empty(); }

// The cases of a table that could not run here, told when the test ends:
//   if (skips.skip(c.name, c.entries)) continue;  ...
//   if (!skips.empty()) GTEST_SKIP() << skips.why();
class CaseSkips {
 public:
  bool skip(const std::string& name, const std::vector<Entry>& entries) {
    const std::string why = linkGap(entries);
    if (why.empty()) return false;
    why_ += (why_.empty() ? "" : "; ") + name + ": " + why;
    return true;
  }
  bool empty() const { return why_.empty(); }
  const std::string& why() const { return why_; }

 private:
  std::string why_;
};

// Creates the entries under root (parents made as needed).
void build(const std::filesystem::path& root,
           const std::vector<Entry>& entries);

// An install directory "NaviOne" inside a temporary parent, so the backup
// directory lands in the same temporary tree.
class InstallFixture {
 public:
  explicit InstallFixture(const std::vector<Entry>& entries,
                          std::string name = "NaviOne");

  std::string mapDir() const { return utf8(mapPath()); }
  std::filesystem::path mapPath() const {
    return (parent_.path() / u8path(name_)).make_preferred();
  }
  std::filesystem::path backupPath() const;
  std::string parent() const { return parent_.str(); }

 private:
  TempDir parent_;
  std::string name_;
};

// Every regular file under root, relative with '/', sorted.
std::vector<std::string> listFiles(const std::filesystem::path& root);

// The bytes of a file ("" when it cannot be read).
std::string contentOf(const std::filesystem::path& path);

// Every regular file under root, relative with '/', with its bytes.
std::vector<std::pair<std::string, std::string>> filesWithContent(
    const std::filesystem::path& root);

// Sets TZ for the life of the object (and restores it). On Windows a
// process keeps the zone it started in, so this does nothing there: dates are
// then made and read in that one zone.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz);
  ~ScopedTimeZone();

 private:
  std::optional<std::string> old_;
};

}  // namespace quorvel::testing

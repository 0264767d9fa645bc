#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::testing {

// A fresh directory under the system's temporary directory, removed (with
// write permission restored) when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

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
  std::string linkTarget{};            // for symlinks
  bool readOnly = false;               // mode 0444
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

// Creates the entries under root (parents made as needed).
void build(const std::filesystem::path& root,
           const std::vector<Entry>& entries);

// An install directory "NaviOne" inside a temporary parent, so the backup
// directory lands in the same temporary tree.
class InstallFixture {
 public:
  explicit InstallFixture(const std::vector<Entry>& entries,
                          std::string name = "NaviOne");

  std::string mapDir() const { return (parent_.path() / name_).string(); }
  std::filesystem::path mapPath() const { return parent_.path() / name_; }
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

// Sets TZ for the life of the object (and restores it).
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz);
  ~ScopedTimeZone();

 private:
  std::optional<std::string> old_;
};

}  // namespace quorvel::testing

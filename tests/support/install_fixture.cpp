#include "support/install_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "catalogue/install_layout.h"

namespace fs = std::filesystem;

namespace quorvel::testing {

TempDir::TempDir() {
  std::string pattern =
      (fs::temp_directory_path() / "quorvel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Give back write and search permission a test may have taken away.
  for (auto it = fs::recursive_directory_iterator(
           path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add,
                      ec);
    }
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

namespace {

void setModified(const fs::path& path, const std::string& localTime) {
  std::tm tm{};
  if (std::sscanf(localTime.c_str(), "%d-%d-%d %d:%d", &tm.tm_year, &tm.tm_mon,
                  &tm.tm_mday, &tm.tm_hour, &tm.tm_min) < 3) {
    throw std::invalid_argument("bad time: " + localTime);
  }
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  const timespec times[2] = {{t, 0}, {t, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("utimensat failed on " + path.string());
  }
}

}  // namespace

void build(const fs::path& root, const std::vector<Entry>& entries) {
  fs::create_directories(root);
  for (const Entry& e : entries) {
    const fs::path p = root / e.path;
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    switch (e.kind) {
      case Entry::Kind::Directory:
        fs::create_directories(p);
        break;
      case Entry::Kind::Symlink:
        fs::create_symlink(e.linkTarget, p);
        break;
      case Entry::Kind::File: {
        {
          std::ofstream out(p, std::ios::binary | std::ios::trunc);
          out << e.content;
          if (!out) throw std::runtime_error("cannot write " + p.string());
        }
        if (e.size > e.content.size()) {
          if (truncate(p.c_str(), static_cast<off_t>(e.size)) != 0) {
            throw std::runtime_error("truncate failed on " + p.string());
          }
        }
        if (e.readOnly) fs::permissions(p, fs::perms(0444));
        break;
      }
    }
    if (e.mtime) setModified(p, *e.mtime);
  }
}

InstallFixture::InstallFixture(const std::vector<Entry>& entries,
                               std::string name)
    : name_(std::move(name)) {
  build(parent_.path() / name_, entries);
}

fs::path InstallFixture::backupPath() const {
  return parent_.path() / std::string(catalogue::kBackupDirName);
}

std::vector<std::string> listFiles(const fs::path& root) {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(
           root, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) {
      files.push_back(fs::relative(it->path(), root).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::pair<std::string, std::string>> filesWithContent(
    const fs::path& root) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& name : listFiles(root)) {
    out.emplace_back(name, contentOf(root / name));
  }
  return out;
}

ScopedTimeZone::ScopedTimeZone(const char* tz) {
  if (const char* old = std::getenv("TZ")) old_ = old;
  setenv("TZ", tz, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (old_) {
    setenv("TZ", old_->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace quorvel::testing

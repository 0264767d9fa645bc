/*
 * Builds throwaway install directories on disk from lists of entries and reads them back as sorted
 * names and bytes for comparison. An InstallFixture owns a temporary parent directory, fills a
 * named directory inside it through build, and leaves the tree to the TempDir destructor. Whatever
 * differs by platform goes through the detail functions, while listFiles and filesWithContent
 * report names with '/' in the form that Entry uses. ScopedTimeZone changes process-wide state, so
 * nested ones have to end in reverse order.
 */
#include "support/install_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "catalogue/install_layout.h"
#include "support/fixture_platform.h"

namespace fs = std::filesystem;

namespace quorvel::testing {

fs::path u8path(std::string_view utf8) {
#ifdef _WIN32
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
#else
  // Any bytes, as the file system takes them.
  return fs::path(std::string(utf8));
#endif
}

std::string utf8(const fs::path& path) {
#ifdef _WIN32
  const std::u8string u = path.u8string();
  return std::string(u.begin(), u.end());
#else
  return path.string();
#endif
}

TempDir::TempDir() : path_(detail::makeTempDir()) {}

TempDir::~TempDir() { detail::removeTree(path_); }

void build(const fs::path& root, const std::vector<Entry>& entries) {
  fs::create_directories(root);
  // Entries are made in list order. Adding a child updates its directory's time, so a directory
  // with an mtime belongs after the entries inside it.
  for (const Entry& e : entries) {
    const fs::path p = (root / u8path(e.path)).make_preferred();
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    switch (e.kind) {
      case Entry::Kind::Directory:
        fs::create_directories(p);
        break;
      case Entry::Kind::Symlink:
        detail::makeSymlink(e.linkTarget, p);
        break;
      case Entry::Kind::File: {
        {
          // The inner scope closes the stream before the size is set, so buffered content is in
          // the file by then.
          std::ofstream out(p, std::ios::binary | std::ios::trunc);
          out << e.content;
          if (!out) throw std::runtime_error("cannot write " + utf8(p));
        }
        // Size only extends: content "abc" with size 10 gives 10 bytes, while size 0 or 2 leaves
        // the 3 bytes.
        if (e.size > e.content.size()) detail::setSize(p, e.size);
        break;
      }
    }
    // Set after content and size, since both of those steps would move the modification time to
    // now.
    if (e.mtime) detail::setModified(p, *e.mtime);
    if (e.readOnly || e.hidden || e.system) {
      detail::setAttributes(p, e.readOnly, e.hidden, e.system);
    }
  }
}

InstallFixture::InstallFixture(const std::vector<Entry>& entries,
                               std::string name)
    : name_(std::move(name)) {
  // The members are already built here, so if build throws, parent_ is still destroyed and the
  // half-made tree removed.
  build(mapPath(), entries);
}

fs::path InstallFixture::backupPath() const {
  return parent_.path() / u8path(catalogue::kBackupDirName);
}

std::vector<std::string> listFiles(const fs::path& root) {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(
           root, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // is_regular_file follows links, so the second test is what keeps a link to a file out of the
    // list.
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) {
      std::string name = utf8(fs::relative(it->path(), root));
      std::replace(name.begin(), name.end(), '\\', '/');
      files.push_back(std::move(name));
    }
  }
  // Directory iteration has no fixed order; sorting lets tests compare whole lists.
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
    out.emplace_back(name, contentOf(root / u8path(name)));
  }
  return out;
}

ScopedTimeZone::ScopedTimeZone(const char* tz) {
  // Copied into a string because changing TZ may invalidate the pointer getenv returned.
  if (const char* old = std::getenv("TZ")) old_ = old;
  detail::setTimeZone(tz);
}

ScopedTimeZone::~ScopedTimeZone() {
  // An unset TZ is kept apart from an empty one: without an old value, nullptr is passed.
  detail::setTimeZone(old_ ? old_->c_str() : nullptr);
}

}  // namespace quorvel::testing

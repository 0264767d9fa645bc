/*
 * Looks up files and directories on Windows by attributes and by listing, without passing through
 * a reparse point below the starting directory. A path is first built and vetted level by level,
 * its attributes are then classified, and listings go through one loop that hands entries to a
 * callback. The spelling lookup relies on both: the vetted path first, then one listing per level.
 * Nothing is kept between calls.
 */
#include "platform/windows_listing.h"

#include "platform/path.h"
#include "platform/windows_handle.h"
#include "platform/windows_path.h"
#include "platform/windows_text.h"

namespace quorvel::platform {

// An empty path, as inside returns for a refused one, reads as a missing file, so callers can pass
// its result straight on.
DWORD attributesOf(const std::wstring& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES
                      : GetFileAttributesW(path.c_str());
}

bool isPlainDirectory(DWORD a) {
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) &&
         !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool isDirectory(DWORD a) {
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a directory.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool isRegularFile(DWORD a) {
  return a != INVALID_FILE_ATTRIBUTES &&
         !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

bool isPlainFile(DWORD a) {
  return isRegularFile(a) &&
         !(a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
}

// Each level but the last must be a plain directory; the last is returned unchecked, so it may be
// missing or a link. For two levels, the first is looked up and the second only appended.
std::wstring inside(std::string_view dir, std::string_view relative) {
  // Paths are joined as text: below the empty path, relative begins with a
  // separator and so lies in the root of the current drive.
  std::wstring path = systemPath(dir.empty() ? std::string_view("\\") : dir);
  if (path.empty()) return {};
  const std::wstring wide = toWide(relative);
  std::wstring_view levels = wide;
  while (true) {
    const std::size_t end = levels.find(static_cast<wchar_t>(kSeparator));
    const std::wstring_view level = levels.substr(0, end);
    if (!isExactLevel(level)) return {};
    path = below(path, level);
    if (end == std::wstring_view::npos) return path;
    if (!isPlainDirectory(attributesOf(path))) return {};
    levels.remove_prefix(end + 1);
  }
}

bool forEachEntry(const std::wstring& pattern,
                  const std::function<bool(const WIN32_FIND_DATAW&)>& each) {
  // The basic information (no short names) in large batches: the fastest
  // listing Windows offers, which matters on a card behind a USB reader.
  WIN32_FIND_DATAW entry;
  FindHandle h(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH));
  if (!h) return false;
  do {
    const std::wstring_view name = entry.cFileName;
    // In an empty directory these two would otherwise count as visible entries for an empty
    // prefix.
    if (name == L"." || name == L"..") continue;
    if (!each(entry)) break;
  } while (FindNextFileW(h.get(), &entry));
  return true;
}

// A listing gives only the last level's stored name, so each level is listed in turn and the names
// joined.
std::string storedSpelling(std::string_view dir, std::string_view relative) {
  const std::wstring path = inside(dir, relative);
  if (!isPlainFile(attributesOf(path))) return {};
  // Each level's entry as listed, found by its exact name.
  std::wstring at = systemPath(dir);
  std::string stored;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = relative.find(kSeparator, start);
    at = below(at, toWide(relative.substr(start, end - start)));
    std::string level;
    forEachEntry(at, [&](const WIN32_FIND_DATAW& entry) {
      level = toUtf8(entry.cFileName);
      return false;
    });
    // The entry may have gone since the check above.
    if (level.empty()) return {};
    stored = stored.empty() ? level : joinPath(stored, level);
    if (end == std::string_view::npos) return stored;
    start = end + 1;
  }
}

bool hasVisibleEntryWithPrefix(std::string_view dir, std::string_view prefix) {
  const std::wstring wide = toWide(prefix);
  const std::wstring base = systemPath(dir);
  if (base.empty() || (!wide.empty() && !isExactLevel(wide))) return false;
  bool found = false;
  forEachEntry(below(base, wide + L"*"), [&](const WIN32_FIND_DATAW& entry) {
    // Overwritten for each entry; stopping at the first visible one keeps it true.
    found = !(entry.dwFileAttributes &
              (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
               FILE_ATTRIBUTE_REPARSE_POINT));
    return !found;
  });
  return found;
}

}  // namespace quorvel::platform

#include "platform/windows/listing.h"

#include "platform/path.h"
#include "platform/windows/handle.h"
#include "platform/windows/path.h"
#include "platform/windows/text.h"

namespace quorvel::platform {

bool meansAbsent(DWORD error) {
  // ERROR_DIRECTORY: a level of the path is a file, as ENOTDIR says.
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_DIRECTORY;
}

void LookupFailures::note(const std::wstring& path, DWORD error) {
  if (failed_ || meansAbsent(error)) return;
  failed_ = true;
  path_ = path;
  error_ = error;
}

std::optional<std::string> LookupFailures::path() const {
  if (!failed_ || path_.empty()) return std::nullopt;
  return toUtf8(plainForm(path_));
}

DWORD attributesOf(const std::wstring& path, LookupFailures* failures) {
  // An empty path is one that cannot be named exactly: nothing is there.
  if (path.empty()) return INVALID_FILE_ATTRIBUTES;
  const DWORD a = GetFileAttributesW(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES && failures) {
    failures->note(path, GetLastError());
  }
  return a;
}

bool isPlainDirectory(DWORD a) {
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) &&
         !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool isDirectory(DWORD a) {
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

Listing forEachEntry(const std::wstring& pattern,
                     const std::function<bool(const WIN32_FIND_DATAW&)>& each,
                     LookupFailures* failures) {
  // Noted as the directory's, whose listing it is.
  const auto failed = [&](DWORD error) {
    if (failures) {
      failures->note(pattern.substr(0, pattern.find_last_of(L'\\')), error);
    }
    return Listing::Failed;
  };
  // The basic information (no short names) in large batches: the fastest
  // listing Windows offers, which matters on a card behind a USB reader.
  WIN32_FIND_DATAW entry;
  FindHandle h(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH));
  if (!h) {
    // Some file systems say "no more files" where nothing matches.
    const DWORD error = GetLastError();
    if (meansAbsent(error) || error == ERROR_NO_MORE_FILES) {
      return Listing::Absent;
    }
    return failed(error);
  }
  do {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (!each(entry)) return Listing::Whole;
  } while (FindNextFileW(h.get(), &entry));
  // A listing cut short is no listing: what it did not give may be there.
  const DWORD error = GetLastError();
  if (error != ERROR_NO_MORE_FILES) return failed(error);
  return Listing::Whole;
}

std::string storedSpelling(std::string_view dir, std::string_view relative,
                           LookupFailures& failures) {
  const std::wstring path = inside(dir, relative, &failures);
  if (!isPlainFile(attributesOf(path, &failures))) return {};
  // Each level's entry as listed, found by its exact name.
  std::wstring at = systemPath(dir);
  std::string stored;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = relative.find(kSeparator, start);
    at = below(at, toWide(relative.substr(start, end - start)));
    std::string level;
    forEachEntry(
        at,
        [&](const WIN32_FIND_DATAW& entry) {
          level = toUtf8(entry.cFileName);
          return false;
        },
        &failures);
    if (level.empty()) return {};
    stored = stored.empty() ? level : joinPath(stored, level);
    if (end == std::string_view::npos) return stored;
    start = end + 1;
  }
}

bool hasVisibleEntryWithPrefix(std::string_view dir, std::string_view prefix,
                               LookupFailures& failures) {
  const std::wstring wide = toWide(prefix);
  const std::wstring base = systemPath(dir);
  if (base.empty() || (!wide.empty() && !isExactLevel(wide))) return false;
  bool found = false;
  forEachEntry(
      below(base, wide + L"*"),
      [&](const WIN32_FIND_DATAW& entry) {
        found = !(entry.dwFileAttributes &
                  (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                   FILE_ATTRIBUTE_REPARSE_POINT));
        return !found;
      },
      &failures);
  return found;
}

}  // namespace quorvel::platform

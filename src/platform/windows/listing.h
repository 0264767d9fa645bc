// Reading directories on Windows: attributes, listings and the lookup of a
// name relative to a directory. Windows file systems ignore letter case
// themselves, so names are looked up directly; reparse points (links,
// junctions) are never followed or counted below the directory given.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::platform {

// Whether a failed lookup's error says the name is not there: the file or a
// level of its path not found, or a level that is no directory. Any other
// error (access denied, a sharing violation, the card's own) is no answer.
bool meansAbsent(DWORD error);

// The first lookup since clear() that could not be made for a reason other
// than the name not being there.
class LookupFailures {
 public:
  // Keeps error, met looking at path (in the \\?\ form), unless it means
  // absence or an earlier failure is kept.
  void note(const std::wstring& path, DWORD error);
  void clear() { *this = LookupFailures(); }
  bool failed() const { return failed_; }
  // The path as the user knows it, without the \\?\ form.
  std::optional<std::string> path() const;
  bool inUse() const { return failed_ && error_ == ERROR_SHARING_VIOLATION; }

 private:
  bool failed_ = false;
  std::wstring path_;
  DWORD error_ = 0;
};

// With failures, a failed call is noted there.
DWORD attributesOf(const std::wstring& path,
                   LookupFailures* failures = nullptr);

// A directory, not a link.
bool isPlainDirectory(DWORD a);
// A directory or a link to one (junction, mounted folder): what the user
// chose is taken as given.
bool isDirectory(DWORD a);
// A file, not a directory and not a link, whatever its attributes.
bool isRegularFile(DWORD a);
// What a presence test counts: a regular file not marked hidden or system.
bool isPlainFile(DWORD a);

enum class Listing {
  Whole,   // every entry given, or as many as each asked for
  Absent,  // nothing matches: no such entry, or no such directory
  Failed,  // the directory could not be listed, or not to its end
};

// Calls each with every entry matching pattern (a \\?\ path whose last level
// may hold wildcards) but "." and "..", until each returns false. A failure
// is noted in failures, if given, as the directory's.
Listing forEachEntry(const std::wstring& pattern,
                     const std::function<bool(const WIN32_FIND_DATAW&)>& each,
                     LookupFailures* failures = nullptr);

// The levels of relative as dir holds them, joined with kSeparator; empty
// when it names no ordinary file.
std::string storedSpelling(std::string_view dir, std::string_view relative,
                           LookupFailures& failures);

bool hasVisibleEntryWithPrefix(std::string_view dir, std::string_view prefix,
                               LookupFailures& failures);

}  // namespace quorvel::platform

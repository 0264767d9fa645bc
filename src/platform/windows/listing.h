// Reading directories on Windows: attributes, listings and the lookup of a
// name relative to a directory. Windows file systems ignore letter case
// themselves, so names are looked up directly; reparse points (links,
// junctions) are never followed or counted below the directory given.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace quorvel::platform {

DWORD attributesOf(const std::wstring& path);

// A directory, not a link.
bool isPlainDirectory(DWORD a);
// A directory or a link to one (junction, mounted folder): what the user
// chose is taken as given.
bool isDirectory(DWORD a);
// A file, not a directory and not a link, whatever its attributes.
bool isRegularFile(DWORD a);
// What a presence test counts: a regular file not marked hidden or system.
bool isPlainFile(DWORD a);

// Calls each with every entry matching pattern (a \\?\ path whose last level
// may hold wildcards) but "." and "..", until each returns false. False when
// nothing could be listed.
bool forEachEntry(const std::wstring& pattern,
                  const std::function<bool(const WIN32_FIND_DATAW&)>& each);

// The levels of relative as dir holds them, joined with kSeparator; empty
// when it names no ordinary file.
std::string storedSpelling(std::string_view dir, std::string_view relative);

bool hasVisibleEntryWithPrefix(std::string_view dir, std::string_view prefix);

}  // namespace quorvel::platform

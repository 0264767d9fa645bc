#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quorvel::platform {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// Plain concatenation with the platform's separator, as paths are built
// throughout: joinPath("E:\\NaviOne", "POI_DATA") is "E:\\NaviOne\\POI_DATA".
std::string joinPath(std::string_view base, std::string_view relative);

// Levels of a name relative to an install or backup directory.
std::string relativeName(std::initializer_list<std::string_view> levels);

// path made absolute against the working directory and lexically clean: no
// empty, "." or ".." level and no trailing separator (a root keeps its
// own). "" stays "". Links are not resolved: "a/link/.." is "a". On Windows
// a path that begins with one separator lies on the working directory's
// drive: absoluteClean("\\NaviOne", "C:\\x") is "C:\\NaviOne".
std::string absoluteClean(std::string_view path);
std::string absoluteClean(std::string_view path, std::string_view workingDir);

// An absolute, clean path as the user knows it: on Windows each 8.3 short
// name (C:\NAVI~1) in its long form, where the system has one; unchanged
// otherwise.
std::string longPathOf(std::string_view path);

// The text before the last separator ("" when there is none).
std::string parentOf(std::string_view path);

}  // namespace quorvel::platform

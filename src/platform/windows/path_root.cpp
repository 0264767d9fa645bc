#include "platform/path_root.h"

#include <windows.h>

#include "platform/path_root.h"
#include "platform/windows/path.h"
#include "platform/windows/text.h"

namespace quorvel::platform::detail {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::string_view rootOf(std::string_view path) {
  if (path.size() >= 3 && path[1] == ':' && isSeparator(path[2])) {
    return path.substr(0, 3);
  }
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    std::size_t at = 2;
    for (int level = 0; level < 2 && at < path.size(); ++level) {
      while (at < path.size() && !isSeparator(path[at])) ++at;
      if (at < path.size()) ++at;
    }
    return path.substr(0, at);
  }
  return {};
}

std::string workingDirectory() {
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring wide(n, L'\0');
  const DWORD got = GetCurrentDirectoryW(n, wide.data());
  wide.resize(got < n ? got : 0);
  return toUtf8(wide);
}

namespace {

// GetLongPathNameW's answer for path; empty when it fails.
std::wstring longPathName(const std::wstring& path) {
  std::wstring full(32768, L'\0');
  const DWORD n = GetLongPathNameW(path.c_str(), full.data(),
                                   static_cast<DWORD>(full.size()));
  full.resize(n < full.size() ? n : 0);
  return full;
}

// Whether Win32 takes path as it is, without the \\?\ form: short enough,
// and no level ending in a dot or a space, which it would strip.
bool takenAsItIs(std::wstring_view path) {
  if (path.size() >= MAX_PATH) return false;
  for (std::size_t at = path.find(L'\\'); at != std::wstring_view::npos;
       at = path.find(L'\\', at + 1)) {
    if (at > 0 && (path[at - 1] == L'.' || path[at - 1] == L' ')) return false;
  }
  return !path.ends_with(L'.') && !path.ends_with(L' ');
}

}  // namespace

std::string longForm(std::string_view path) {
  const std::wstring exact = systemPath(path);
  if (exact.empty()) return std::string(path);
  constexpr std::wstring_view kExactUnc = L"\\\\?\\UNC\\";
  constexpr std::wstring_view kExact = L"\\\\?\\";
  std::wstring full = longPathName(exact);
  if (full.starts_with(kExactUnc)) {
    full.replace(0, kExactUnc.size(), L"\\\\");
  } else if (full.starts_with(kExact)) {
    full.erase(0, kExact.size());
  } else {
    return std::string(path);
  }
  // Wine gives a \\?\ path back as it is: there the plain form is asked,
  // where it names the same directory.
  if (full == toWide(path) && takenAsItIs(full)) {
    const std::wstring plain = longPathName(full);
    if (!plain.empty()) full = plain;
  }
  // A share's root is opened with its separator and shown without it.
  if (!path.ends_with('\\') && full.ends_with(L'\\')) full.pop_back();
  return toUtf8(full);
}

}  // namespace quorvel::platform::detail

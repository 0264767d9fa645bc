#include "platform/path_root.h"

#include <windows.h>

#include "platform/windows/path.h"
#include "platform/windows/pins.h"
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
  // Windows makes a short name of the long one's start, '~' and a number:
  // a path without '~' has none to expand, and the system would list each
  // of its levels to say so, on the card too.
  if (path.find('~') == std::string_view::npos) return std::string(path);
  const std::wstring exact = systemPath(path);
  if (exact.empty()) return std::string(path);
  std::wstring full = longPathName(exact);
  if (!full.starts_with(L"\\\\?\\")) return std::string(path);
  full = plainForm(full);
  // Wine gives a \\?\ path back as it is: there the plain form is asked.
  if (full == toWide(path) && takenAsItIs(full)) {
    const std::wstring plain = longPathName(full);
    if (!plain.empty()) full = plain;
  }
  // A share's root is opened with its separator and shown without it.
  if (!path.ends_with('\\') && full.ends_with(L'\\')) full.pop_back();
  std::string answer = toUtf8(full);
  // Win32 reads a plain level named like a device with an extension
  // (NUL.txt, con.cld) as the device, or as the name without it: an answer
  // is taken only when it names the very directory chosen.
  if (answer != path) {
    const auto chosen = windowsDirectoryId(path);
    if (!chosen || windowsDirectoryId(answer) != chosen) {
      return std::string(path);
    }
  }
  return answer;
}

}  // namespace quorvel::platform::detail

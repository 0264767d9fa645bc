#include "platform/windows/path.h"

#include "platform/path.h"
#include "platform/windows/listing.h"
#include "platform/windows/text.h"

namespace quorvel::platform {
namespace {

constexpr std::wstring_view kExact = L"\\\\?\\";
constexpr std::wstring_view kExactUnc = L"\\\\?\\UNC\\";

bool isForbidden(wchar_t c) {
  return c < 0x20 ||
         std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos;
}

bool isDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Every level after the root can be reached exactly.
bool levelsExact(std::wstring_view levels) {
  while (!levels.empty()) {
    const std::size_t end = levels.find(L'\\');
    if (!isExactLevel(levels.substr(0, end))) return false;
    if (end == std::wstring_view::npos) break;
    levels.remove_prefix(end + 1);
  }
  return true;
}

// The position just past the first `count` separators from `from`, or the
// end of the path.
std::size_t pastSeparators(std::wstring_view path, std::size_t from,
                           int count) {
  std::size_t at = from;
  for (int i = 0; i < count; ++i) {
    const std::size_t sep = path.find(L'\\', at);
    if (sep == std::wstring_view::npos) return path.size();
    at = sep + 1;
  }
  return at;
}

}  // namespace

bool isExactLevel(std::wstring_view level) {
  if (level.empty() || level == L"." || level == L"..") return false;
  for (wchar_t c : level) {
    if (isForbidden(c)) return false;
  }
  return true;
}

std::wstring systemPath(std::string_view path) {
  std::string whole(path);
  if (whole.size() == 2 && isDriveLetter(whole[0]) && whole[1] == ':') {
    whole.push_back('\\');
  } else if (whole.size() >= 3 && isDriveLetter(whole[0]) && whole[1] == ':' &&
             whole[2] != '\\' && whole[2] != '/') {
    return {};
  }
  // Text that is not valid UTF-8 comes back empty here, matches neither form below and is refused.
  const std::wstring clean = toWide(absoluteClean(whole));
  if (clean.size() >= 3 && clean[1] == L':' && clean[2] == L'\\') {
    if (!levelsExact(std::wstring_view(clean).substr(3))) return {};
    return std::wstring(kExact) + clean;
  }
  if (clean.starts_with(L"\\\\")) {
    // \\server\share\levels: the server and the share are levels too.
    const std::wstring_view rest = std::wstring_view(clean).substr(2);
    if (rest.find(L'\\') == std::wstring_view::npos || !levelsExact(rest)) {
      return {};
    }
    std::wstring exact = std::wstring(kExactUnc) + std::wstring(rest);
    // For server\share only one separator is found, so the end is returned and the separator is
    // added; server\share\dir stops before dir and stays as it is.
    if (pastSeparators(exact, kExactUnc.size(), 2) == exact.size() &&
        exact.back() != L'\\') {
      exact.push_back(L'\\');  // a share's root is opened with its separator
    }
    return exact;
  }
  return {};
}

std::wstring below(std::wstring_view dir, std::wstring_view name) {
  std::wstring path(dir);
  if (!path.empty() && path.back() != L'\\') path.push_back(L'\\');
  path.append(name);
  return path;
}

std::wstring volumeRootOf(std::wstring_view path) {
  std::size_t end = 0;
  // The UNC prefix begins with the shorter one, so it must be tested first; otherwise the root
  // would come out as \\?\UNC\.
  if (path.starts_with(kExactUnc)) {
    end = pastSeparators(path, kExactUnc.size(), 2);
  } else if (path.starts_with(kExact)) {
    end = pastSeparators(path, kExact.size(), 1);
  } else {
    return {};
  }
  std::wstring root(path.substr(0, end));
  if (root.back() != L'\\') root.push_back(L'\\');
  return root;
}

std::wstring plainForm(std::wstring_view exact) {
  if (exact.starts_with(kExactUnc)) {
    return L"\\\\" + std::wstring(exact.substr(kExactUnc.size()));
  }
  if (exact.starts_with(kExact))
    return std::wstring(exact.substr(kExact.size()));
  return std::wstring(exact);
}

std::wstring inside(std::string_view dir, std::string_view relative,
                    LookupFailures* failures) {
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
    // For a\b\c this looks at a and a\b, while c is returned unexamined for the caller to judge.
    // dir itself is not tested, so it may be a link.
    if (!isPlainDirectory(attributesOf(path, failures))) return {};
    levels.remove_prefix(end + 1);
  }
}

}  // namespace quorvel::platform

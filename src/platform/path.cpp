#include "platform/path.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <vector>

namespace quorvel::platform {

std::string joinPath(std::string_view base, std::string_view relative) {
  std::string path;
  path.reserve(base.size() + 1 + relative.size());
  path.append(base);
  path.push_back(kSeparator);
  path.append(relative);
  return path;
}

std::string relativeName(std::initializer_list<std::string_view> levels) {
  std::string name;
  for (std::string_view level : levels) {
    if (!name.empty()) name.push_back(kSeparator);
    name.append(level);
  }
  return name;
}

namespace {

bool isSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

// The root a path begins with ("/", "D:\\", "\\\\server\\share\\"), or
// "" for a relative path.
std::string_view rootOf(std::string_view path) {
#ifdef _WIN32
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
#else
  return path.starts_with('/') ? path.substr(0, 1) : std::string_view();
#endif
}

std::string workingDirectory() {
#ifdef _WIN32
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring wide(n, L'\0');
  const DWORD got = GetCurrentDirectoryW(n, wide.data());
  wide.resize(got);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(got),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(std::size_t(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(got), out.data(), size,
                      nullptr, nullptr);
  return out;
#else
  // The bytes as they are, whatever the locale makes of them.
  std::string buffer(4096, '\0');
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
#endif
}

}  // namespace

std::string absoluteClean(std::string_view path) {
  if (path.empty() || !rootOf(path).empty()) return absoluteClean(path, "");
  return absoluteClean(path, workingDirectory());
}

std::string absoluteClean(std::string_view path, std::string_view workingDir) {
  if (path.empty()) return {};
  std::string whole;
  if (rootOf(path).empty()) {
    whole = joinPath(workingDir, path);
  } else {
    whole = std::string(path);
  }
  const std::string_view all(whole);
  const std::string_view root = rootOf(all);
  std::vector<std::string_view> levels;
  std::size_t at = root.size();
  while (at <= all.size()) {
    std::size_t end = at;
    while (end < all.size() && !isSeparator(all[end])) ++end;
    const std::string_view level = all.substr(at, end - at);
    if (level == "..") {
      if (!levels.empty()) levels.pop_back();
    } else if (!level.empty() && level != ".") {
      levels.push_back(level);
    }
    at = end + 1;
  }
  std::string clean(root);
#ifdef _WIN32
  for (char& c : clean) {
    if (c == '/') c = kSeparator;
  }
#endif
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (i > 0) clean.push_back(kSeparator);
    clean.append(levels[i]);
  }
  return clean;
}

std::string parentOf(std::string_view path) {
  const auto last = path.rfind(kSeparator);
  return last == std::string_view::npos ? std::string()
                                        : std::string(path.substr(0, last));
}

}  // namespace quorvel::platform

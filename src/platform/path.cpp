/*
 * Builds and cleans paths as text; only the working directory and long names come from the
 * platform's own functions. absoluteClean first makes the path whole, then splits what follows its
 * root into levels, and joins the levels that remain with kSeparator.
 */
#include "platform/path.h"

#include <vector>

#include "platform/path_root.h"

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

using detail::isSeparator;
using detail::rootOf;
using detail::workingDirectory;

std::string absoluteClean(std::string_view path) {
  // An empty or rooted path needs no working directory, so none is asked for.
  if (path.empty() || !rootOf(path).empty()) return absoluteClean(path, "");
  return absoluteClean(path, workingDirectory());
}

std::string absoluteClean(std::string_view path, std::string_view workingDir) {
  if (path.empty()) return {};
  std::string whole;
  if (rootOf(path).empty() && isSeparator(path[0])) {
    // Relative to the working directory's root: on Windows \NaviOne.dll
    // names a file in the root of the current drive.
    whole = std::string(rootOf(workingDir)) + std::string(path);
  } else if (rootOf(path).empty()) {
    whole = joinPath(workingDir, path);
  } else {
    whole = std::string(path);
  }
  // root and levels are views into whole, which must stay unchanged until clean is built.
  const std::string_view all(whole);
  const std::string_view root = rootOf(all);
  std::vector<std::string_view> levels;
  std::size_t at = root.size();
  // With root "/", "/a/b//../c" pushes a and b, skips the empty level, pops b and pushes c, giving
  // "/a/c". A trailing separator yields one last empty level, dropped likewise.
  while (at <= all.size()) {
    std::size_t end = at;
    while (end < all.size() && !isSeparator(all[end])) ++end;
    const std::string_view level = all.substr(at, end - at);
    if (level == "..") {
      // A ".." with no level left to remove is dropped, so the result never climbs above its root.
      if (!levels.empty()) levels.pop_back();
    } else if (!level.empty() && level != ".") {
      levels.push_back(level);
    }
    at = end + 1;
  }
  std::string clean(root);
  for (char& c : clean) {
    if (isSeparator(c)) c = kSeparator;
  }
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (i > 0) clean.push_back(kSeparator);
    clean.append(levels[i]);
  }
  return clean;
}

std::string longPathOf(std::string_view path) { return detail::longForm(path); }

std::string parentOf(std::string_view path) {
  const auto last = path.rfind(kSeparator);
  return last == std::string_view::npos ? std::string()
                                        : std::string(path.substr(0, last));
}

}  // namespace quorvel::platform

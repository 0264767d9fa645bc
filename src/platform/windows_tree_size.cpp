/*
 * Adds up file sizes by depth-first recursion: the path is resolved and checked to be a directory,
 * then walk lists one level and calls itself for each subdirectory.
 */
#include "platform/windows_tree_size.h"

#include <windows.h>

#include <string>

#include "platform/windows_listing.h"
#include "platform/windows_path.h"

namespace quorvel::platform {
namespace {

// Sums without wrapping.
void add(std::uint64_t& total, std::uint64_t bytes) {
  // Compares against the room left before adding, since the sum itself could wrap; an overflowing
  // total sticks at UINT64_MAX.
  total = bytes > UINT64_MAX - total ? UINT64_MAX : total + bytes;
}

std::optional<std::uint64_t> walk(const std::wstring& dir) {
  std::uint64_t total = 0;
  const bool listed =
      forEachEntry(below(dir, L"*"), [&](const WIN32_FIND_DATAW& entry) {
        const DWORD a = entry.dwFileAttributes;
        // Tested before the directory bit because a junction carries both.
        if (a & FILE_ATTRIBUTE_REPARSE_POINT) return true;
        if (a & FILE_ATTRIBUTE_DIRECTORY) {
          add(total, walk(below(dir, entry.cFileName)).value_or(0));
        } else {
          // Widened before the shift: high 1, low 5 gives 4294967301.
          add(total,
              (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow);
        }
        return true;
      });
  if (!listed) return std::nullopt;
  return total;
}

}  // namespace

std::optional<std::uint64_t> windowsTreeSize(std::string_view dir) {
  const std::wstring root = systemPath(dir);
  if (!isDirectory(attributesOf(root))) return std::nullopt;
  return walk(root);
}

}  // namespace quorvel::platform

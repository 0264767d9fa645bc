#include "platform/windows/tree_size.h"

#include <windows.h>

#include <string>

#include "platform/windows/listing.h"
#include "platform/windows/path.h"

namespace quorvel::platform {
namespace {

// Sums without wrapping.
void add(std::uint64_t& total, std::uint64_t bytes) {
  total = bytes > UINT64_MAX - total ? UINT64_MAX : total + bytes;
}

// The files a choice of the window moves lie in the install directory and
// one level below it (POI_DATA, PT_DATA). Only their sizes are kept: keeping
// those of a large card's deeper files would cost the walk a fair part of
// its time, and any other file is looked at when asked for.
constexpr int kKeptDepth = 1;

// prefix is the walked key of dir, with its separator; walked is null where
// nothing is kept. Empty when dir or a directory below it cannot be listed.
std::optional<std::uint64_t> walk(const std::wstring& dir,
                                  const std::wstring& prefix,
                                  LookupFailures& failures, WalkedSizes* walked,
                                  int depth,
                                  std::atomic<std::uint64_t>* counted) {
  std::uint64_t total = 0;
  bool deeperRead = true;  // every subdirectory walked to its end
  const Listing listing = forEachEntry(
      below(dir, L"*"),
      [&](const WIN32_FIND_DATAW& entry) {
        const DWORD a = entry.dwFileAttributes;
        if (a & FILE_ATTRIBUTE_REPARSE_POINT) return true;
        if (a & FILE_ATTRIBUTE_DIRECTORY) {
          WalkedSizes* deeper = depth < kKeptDepth ? walked : nullptr;
          const std::wstring key =
              deeper ? prefix + walkedKey(entry.cFileName) + L'\\'
                     : std::wstring();
          const auto bytes = walk(below(dir, entry.cFileName), key, failures,
                                  deeper, depth + 1, counted);
          if (!bytes) {
            deeperRead = false;
            return false;
          }
          add(total, *bytes);
          return true;
        }
        const std::uint64_t bytes =
            (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow;
        add(total, bytes);
        if (counted) counted->fetch_add(1, std::memory_order_relaxed);
        if (walked) walked->bytes[prefix + walkedKey(entry.cFileName)] = bytes;
        return true;
      },
      &failures);
  if (listing == Listing::Failed || !deeperRead) return std::nullopt;
  // A subdirectory gone meanwhile held nothing; the walked directory itself
  // gone is as unreadable as one that cannot be listed.
  if (listing == Listing::Absent) {
    if (depth == 0) return std::nullopt;
    return 0;
  }
  if (walked) walked->listed.insert(prefix);
  return total;
}

}  // namespace

std::wstring walkedKey(std::wstring_view relative) {
  std::wstring key(relative);
  for (wchar_t& c : key) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return key;
}

std::optional<std::uint64_t> windowsTreeSize(
    std::string_view dir, LookupFailures& failures, WalkedSizes* walked,
    std::atomic<std::uint64_t>* counted) {
  if (walked) *walked = WalkedSizes{};
  const std::wstring root = systemPath(dir);
  if (!isDirectory(attributesOf(root, &failures))) return std::nullopt;
  // Kept only from a walk that read everything.
  WalkedSizes kept;
  const auto bytes =
      walk(root, {}, failures, walked ? &kept : nullptr, 0, counted);
  if (bytes && walked) {
    kept.root = dir;
    *walked = std::move(kept);
  }
  return bytes;
}

}  // namespace quorvel::platform

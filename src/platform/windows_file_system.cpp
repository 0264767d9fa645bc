// The file-system services on Windows. Windows file systems ignore letter
// case themselves, so names are looked up directly; reparse points (links,
// junctions) are never followed or counted. Paths are UTF-8 in the program
// and UTF-16 towards the system.
#include <windows.h>

#include <string>

#include "platform/native_file_system.h"
#include "platform/path.h"

namespace quorvel::platform {
namespace {

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                      out.data(), n);
  return out;
}

DWORD attributesOf(const std::wstring& path) {
  return GetFileAttributesW(path.c_str());
}

bool isPlainDirectory(DWORD a) {
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) &&
         !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool isPlainFile(DWORD a) {
  return a != INVALID_FILE_ATTRIBUTES &&
         !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
}

// dir\relative, with no level inside dir a reparse point; empty if one is.
std::wstring inside(std::string_view dir, std::string_view relative) {
  std::string path(dir);
  std::size_t start = 0;
  while (true) {
    const std::size_t end = relative.find(kSeparator, start);
    path = joinPath(path, relative.substr(start, end - start));
    if (end == std::string_view::npos) return wide(path);
    if (!isPlainDirectory(attributesOf(wide(path)))) return {};
    start = end + 1;
  }
}

// The bytes under dir; empty when dir itself cannot be listed.
std::optional<std::uint64_t> walk(const std::wstring& dir) {
  WIN32_FIND_DATAW entry;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &entry);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::uint64_t total = 0;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      total += walk(dir + L"\\" + name).value_or(0);
    } else {
      total += (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow;
    }
  } while (FindNextFileW(h, &entry));
  FindClose(h);
  return total;
}

class WindowsFileSystem : public FileSystem {
 public:
  bool isOrdinaryFile(std::string_view dir,
                      std::string_view relative) override {
    const std::wstring path = inside(dir, relative);
    return !path.empty() && isPlainFile(attributesOf(path));
  }

  bool hasEntryWithPrefix(std::string_view dir,
                          std::string_view prefix) override {
    WIN32_FIND_DATAW entry;
    const std::wstring pattern = wide(joinPath(dir, prefix)) + L"*";
    HANDLE h = FindFirstFileW(pattern.c_str(), &entry);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    do {
      found = !(entry.dwFileAttributes &
                (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                 FILE_ATTRIBUTE_REPARSE_POINT));
    } while (!found && FindNextFileW(h, &entry));
    FindClose(h);
    return found;
  }

  std::optional<LocalDate> modifiedDate(std::string_view dir,
                                        std::string_view relative) override {
    const std::wstring path = inside(dir, relative);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() ||
        !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        !isPlainFile(data.dwFileAttributes)) {
      return std::nullopt;
    }
    FILETIME local;
    SYSTEMTIME t;
    if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) ||
        !FileTimeToSystemTime(&local, &t)) {
      return std::nullopt;
    }
    return LocalDate{t.wYear, t.wMonth, t.wDay};
  }

  std::optional<std::uint64_t> treeSize(std::string_view dir) override {
    const std::wstring root = wide(dir);
    if (!isPlainDirectory(attributesOf(root))) return std::nullopt;
    return walk(root);
  }

  bool createDirectory(std::string_view dir, std::string_view name,
                       LinkPolicy policy) override {
    if (policy == LinkPolicy::NotALink &&
        !isPlainDirectory(attributesOf(wide(dir)))) {
      return false;
    }
    return CreateDirectoryW(wide(joinPath(dir, name)).c_str(), nullptr) != 0;
  }

  bool clearAttributes(std::string_view dir,
                       std::string_view relative) override {
    const std::wstring path = inside(dir, relative);
    const DWORD a = path.empty() ? INVALID_FILE_ATTRIBUTES : attributesOf(path);
    if (a == INVALID_FILE_ATTRIBUTES ||
        (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
      return false;
    }
    return SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
  }

  MoveResult moveNoReplace(std::string_view fromDir, std::string_view toDir,
                           std::string_view relative) override {
    const std::wstring from = inside(fromDir, relative);
    const DWORD a = from.empty() ? INVALID_FILE_ATTRIBUTES : attributesOf(from);
    if (a == INVALID_FILE_ATTRIBUTES ||
        (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
      return MoveResult::SourceAbsent;
    }
    const std::wstring to = inside(toDir, relative);
    if (!isPlainDirectory(attributesOf(wide(toDir)))) return MoveResult::Failed;
    // No MOVEFILE_REPLACE_EXISTING: an existing name fails. No
    // MOVEFILE_COPY_ALLOWED: another volume fails instead of copying.
    if (to.empty() || !MoveFileExW(from.c_str(), to.c_str(), 0)) {
      return MoveResult::Failed;
    }
    return MoveResult::Moved;
  }

  CopyResult copyReplacing(std::string_view fromDir, std::string_view toDir,
                           std::string_view relative) override {
    const std::wstring from = inside(fromDir, relative);
    if (from.empty() || !isPlainFile(attributesOf(from))) {
      return CopyResult::SourceAbsent;
    }
    const std::wstring to = inside(toDir, relative);
    if (to.empty() || !isPlainDirectory(attributesOf(wide(toDir)))) {
      return CopyResult::Failed;
    }
    // A fresh, uniquely named temporary file beside the destination, flushed
    // to the card before it is renamed over the earlier copy.
    const std::wstring toParent = wide(parentOf(joinPath(toDir, relative)));
    wchar_t temporary[MAX_PATH];
    if (!GetTempFileNameW(toParent.c_str(), L"qvl", 0, temporary)) {
      return CopyResult::Failed;
    }
    const auto discard = [&] {
      SetFileAttributesW(temporary, FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(temporary);
    };
    if (!CopyFileW(from.c_str(), temporary, FALSE) ||
        !SetFileAttributesW(temporary, FILE_ATTRIBUTE_NORMAL)) {
      discard();
      return CopyResult::Failed;
    }
    HANDLE h = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool flushed = h != INVALID_HANDLE_VALUE && FlushFileBuffers(h);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!flushed ||
        !MoveFileExW(temporary, to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      discard();
      return CopyResult::Failed;
    }
    return CopyResult::Copied;
  }

  // A drive root such as D:\ is shorter than four characters (not bytes: a
  // UTF-8 name of one character may take three).
  bool isRootDirectory(std::string_view dir) override {
    std::size_t characters = 0;
    for (unsigned char c : dir) {
      if ((c & 0xC0) != 0x80) ++characters;
    }
    return characters < 4;
  }

  void openListingCache() override {}
  void closeListingCache() override {}
};

}  // namespace

std::unique_ptr<FileSystem> makeNativeFileSystem() {
  return std::make_unique<WindowsFileSystem>();
}

}  // namespace quorvel::platform

// The file-system services on Windows. Windows file systems ignore letter
// case themselves, so names are looked up directly; reparse points (links,
// junctions) are never followed or counted. Paths are UTF-8 in the program
// and UTF-16 towards the system.
#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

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

// A directory or a link to one (junction, mounted folder): what the user
// chose is taken as given.
bool isDirectory(DWORD a) {
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A file, not a directory and not a link, whatever its attributes.
bool isRegularFile(DWORD a) {
  return a != INVALID_FILE_ATTRIBUTES &&
         !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

// What a presence test counts: a regular file not marked hidden or system.
bool isPlainFile(DWORD a) {
  return isRegularFile(a) &&
         !(a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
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

std::string narrow(const wchar_t* text, std::size_t size) {
  if (size == 0) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), out.data(), n,
                      nullptr, nullptr);
  return out;
}

// Sums without wrapping.
void add(std::uint64_t& total, std::uint64_t bytes) {
  total = bytes > UINT64_MAX - total ? UINT64_MAX : total + bytes;
}

// A handle on a directory (links followed) or a file (links not followed),
// for its identity. Without FILE_SHARE_DELETE: while it is open the
// directory can be neither renamed nor removed.
HANDLE openForIdentity(const std::wstring& path, DWORD flags) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

std::optional<DirectoryId> directoryIdOf(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  return DirectoryId{
      info.dwVolumeSerialNumber,
      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

std::optional<DirectoryId> directoryIdAt(const std::wstring& path) {
  HANDLE h = openForIdentity(path, 0);
  const auto id = directoryIdOf(h);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return id;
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
      add(total, walk(dir + L"\\" + name).value_or(0));
    } else {
      add(total,
          (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow);
    }
  } while (FindNextFileW(h, &entry));
  FindClose(h);
  return total;
}

// A temporary file as createTemporary names it, the same on every platform:
// ".quorvel-", eight hexadecimal digits, ".tmp".
bool isTemporaryName(const std::wstring& name) {
  constexpr std::wstring_view kPrefix = L".quorvel-";
  constexpr std::wstring_view kSuffix = L".tmp";
  if (name.size() != kPrefix.size() + 8 + kSuffix.size() ||
      !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
    return false;
  }
  for (wchar_t c : name.substr(kPrefix.size(), 8)) {
    if (!std::iswxdigit(c)) return false;
  }
  return true;
}

// Temporary files a copy that was cut short (the program killed, the card
// pulled) left in dir: plain files only, never a link.
void removeLeftTemporaries(const std::wstring& dir) {
  std::vector<std::wstring> left;
  WIN32_FIND_DATAW entry;
  HANDLE h = FindFirstFileW((dir + L"\\.quorvel-*.tmp").c_str(), &entry);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (isTemporaryName(entry.cFileName) &&
        isRegularFile(entry.dwFileAttributes)) {
      left.push_back(dir + L"\\" + entry.cFileName);
    }
  } while (FindNextFileW(h, &entry));
  FindClose(h);
  for (const std::wstring& path : left) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
  }
}

// A fresh, empty temporary file in dir; "" when none can be made, also when
// its name would not fit MAX_PATH.
std::wstring createTemporary(const std::wstring& dir) {
  static std::uint32_t counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::uint32_t salt =
        (GetTickCount() * 2654435761u) ^ GetCurrentProcessId() ^ ++counter;
    wchar_t name[24];
    std::swprintf(name, 24, L".quorvel-%08x.tmp", salt);
    const std::wstring path = dir + L"\\" + name;
    if (path.size() >= MAX_PATH) return {};
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return path;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

class WindowsFileSystem : public FileSystem {
 public:
  ~WindowsFileSystem() override { unpinDirectories(); }

  bool isOrdinaryFile(std::string_view dir,
                      std::string_view relative) override {
    const std::wstring path = inside(dir, relative);
    return !path.empty() && isPlainFile(attributesOf(path));
  }

  // Windows ignores letter case itself: one file at most, as stored.
  std::vector<std::string> ordinaryFilesNamed(
      std::string_view dir, std::string_view relative) override {
    const std::wstring path = inside(dir, relative);
    if (path.empty() || !isPlainFile(attributesOf(path))) return {};
    std::string stored;
    std::string at(dir);
    std::size_t start = 0;
    while (true) {
      const std::size_t end = relative.find(kSeparator, start);
      at = joinPath(at, relative.substr(start, end - start));
      WIN32_FIND_DATAW entry;
      HANDLE h = FindFirstFileW(wide(at).c_str(), &entry);
      if (h == INVALID_HANDLE_VALUE) return {};
      FindClose(h);
      const std::string level =
          narrow(entry.cFileName, wcslen(entry.cFileName));
      stored = stored.empty() ? level : joinPath(stored, level);
      if (end == std::string_view::npos) return {stored};
      start = end + 1;
    }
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
    // The zone's offset on the file's date, summer time included, as
    // localtime_r gives it; FileTimeToLocalFileTime would apply today's.
    SYSTEMTIME utc;
    SYSTEMTIME t;
    if (!FileTimeToSystemTime(&data.ftLastWriteTime, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &t)) {
      return std::nullopt;
    }
    return LocalDate{t.wYear, t.wMonth, t.wDay};
  }

  std::optional<std::uint64_t> treeSize(std::string_view dir) override {
    // The chosen directory may itself be a link; links inside it are never
    // followed.
    const std::wstring root = wide(dir);
    if (!isDirectory(attributesOf(root))) return std::nullopt;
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
    // The attributes of a file with more hard links are those of every
    // link: leave them as they are.
    HANDLE h = openForIdentity(path, FILE_FLAG_OPEN_REPARSE_POINT);
    BY_HANDLE_FILE_INFORMATION info;
    const bool single = h != INVALID_HANDLE_VALUE &&
                        GetFileInformationByHandle(h, &info) &&
                        info.nNumberOfLinks == 1;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!single) return false;
    return SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
  }

  MoveResult moveNoReplace(std::string_view fromDir, std::string_view toDir,
                           std::string_view relative) override {
    const std::wstring from = inside(fromDir, relative);
    const DWORD a = from.empty() ? INVALID_FILE_ATTRIBUTES : attributesOf(from);
    if (a == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_ACCESS_DENIED) {
      return MoveResult::DirectoryUnreadable;
    }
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
    // The address book is copied whatever its attributes: hidden or system,
    // it is still the user's.
    const std::wstring from = inside(fromDir, relative);
    if (from.empty() || !isRegularFile(attributesOf(from))) {
      return CopyResult::SourceAbsent;
    }
    const std::wstring to = inside(toDir, relative);
    if (to.empty() || !isPlainDirectory(attributesOf(wide(toDir)))) {
      return CopyResult::Failed;
    }
    // A fresh, uniquely named temporary file beside the destination, flushed
    // to the card before it is renamed over the earlier copy.
    const std::wstring toParent = wide(parentOf(joinPath(toDir, relative)));
    removeLeftTemporaries(toParent);
    const std::wstring temporary = createTemporary(toParent);
    if (temporary.empty()) return CopyResult::Failed;
    const auto discard = [&] {
      SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(temporary.c_str());
    };
    if (!CopyFileW(from.c_str(), temporary.c_str(), FALSE) ||
        !SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL)) {
      discard();
      return CopyResult::Failed;
    }
    HANDLE h = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool flushed = h != INVALID_HANDLE_VALUE && FlushFileBuffers(h);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!flushed ||
        !MoveFileExW(temporary.c_str(), to.c_str(),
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
    for (char c : dir) {
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    }
    return characters < 4;
  }

  std::optional<DirectoryId> directoryId(std::string_view dir) override {
    return directoryIdAt(wide(dir));
  }

  // Held open without delete sharing, a directory cannot be renamed or
  // removed, nor can one above it: its path keeps naming it.
  std::optional<DirectoryId> pinDirectory(std::string_view dir) override {
    HANDLE h = openForIdentity(wide(dir), 0);
    const auto id = directoryIdOf(h);
    if (!id) {
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
      return std::nullopt;
    }
    pins_.push_back(h);
    return id;
  }

  void unpinDirectories() override {
    for (HANDLE h : pins_) CloseHandle(h);
    pins_.clear();
  }

  bool liesWithin(std::string_view dir, const DirectoryId& ancestor) override {
    HANDLE h = openForIdentity(wide(dir), 0);
    if (h == INVALID_HANDLE_VALUE) return true;
    std::wstring final(32768, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(h, final.data(),
                                              static_cast<DWORD>(final.size()),
                                              FILE_NAME_NORMALIZED);
    CloseHandle(h);
    if (n == 0 || n >= final.size()) return true;
    final.resize(n);
    // The final path and each directory above it, up to the volume's root.
    while (true) {
      const auto id = directoryIdAt(final);
      if (!id) return true;
      if (*id == ancestor) return true;
      const auto sep = final.find_last_of(L'\\');
      if (sep == std::wstring::npos || sep + 1 == final.size()) return false;
      std::wstring up = final.substr(0, sep);
      if (up.size() < 3 || up.back() == L':') up += L'\\';
      if (up == final) return false;
      final = std::move(up);
    }
  }

  void openListingCache() override {}
  void closeListingCache() override {}

 private:
  std::vector<HANDLE> pins_;
};

}  // namespace

std::unique_ptr<FileSystem> makeNativeFileSystem() {
  return std::make_unique<WindowsFileSystem>();
}

}  // namespace quorvel::platform

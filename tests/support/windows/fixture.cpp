// The fixture builder on Windows, through the wide-character API so that any
// name works whatever the ANSI code page. Under Wine, where
// CreateSymbolicLinkW makes nothing, a link is made on the Unix side instead:
// Wine shows a Unix directory link as a reparse point, as Windows shows its
// own links.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "platform/windows/handle.h"
#include "platform/windows/path.h"
#include "support/fixture_platform.h"
#include "support/install_fixture.h"
#include "support/windows/wine.h"

namespace fs = std::filesystem;

namespace quorvel::testing {

// Returns the reason why Wine cannot show these entries as Windows would, or "" when it can. A
// relative target is judged from the entries alone, so it need not exist on disk yet.
std::string linkGap(const std::vector<Entry>& entries) {
  if (!underWine()) return {};
  for (const Entry& e : entries) {
    if (e.kind != Entry::Kind::Symlink) continue;
    // The target as a path among the entries, or an absolute one.
    const fs::path target = u8path(e.linkTarget);
    bool toDirectory = false;
    if (target.is_absolute()) {
      const DWORD a = GetFileAttributesW(target.c_str());
      toDirectory =
          a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    } else {
      // A relative target starts at the link's own directory: for a link "a/b/link" to "../c",
      // "a/b/../c" becomes "a/c".
      const std::string resolved = utf8(
          (fs::path(u8path(e.path)).parent_path() / target).lexically_normal());
      std::string generic = resolved;
      std::replace(generic.begin(), generic.end(), '\\', '/');
      // The top directory is not an entry itself; the empty string stands for it and counts as a
      // directory below.
      if (generic.empty() || generic == ".") generic = "";
      for (const Entry& other : entries) {
        std::string p = other.path;
        // A directory may be present only through what lies in it: "POI_DATA/POI01.CLD" makes
        // "POI_DATA" one. The added slash keeps "a/cd" from counting as below "a/c".
        const bool below = generic.empty() || p.rfind(generic + "/", 0) == 0;
        if (below || (p == generic && other.kind == Entry::Kind::Directory)) {
          toDirectory = true;
        }
      }
    }
    if (!toDirectory) {
      return "Wine shows a Unix link to a file as the file itself (" + e.path +
             "), where Windows shows a reparse point";
    }
  }
  return {};
}

fs::path executableFile() {
  std::wstring name(32768, L'\0');
  const DWORD n =
      GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  name.resize(n);
  return name;
}

}  // namespace quorvel::testing

namespace quorvel::testing::detail {
namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& path) {
  throw std::runtime_error(what + " failed on " + utf8(path) + " (error " +
                           std::to_string(GetLastError()) + ")");
}

// Backup semantics let CreateFileW open directories as well as files, and the reparse flag opens a
// link itself and not its target. The handle is empty on failure, which the caller must test.
platform::FileHandle openForAttributes(const fs::path& path) {
  return platform::FileHandle(CreateFileW(
      path.c_str(), FILE_WRITE_ATTRIBUTES | GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// dir in the \\?\ form, so that a name with a trailing dot or space is
// removed and not its sibling without one.
void removeEntries(const std::wstring& dir) {
  WIN32_FIND_DATAW e;
  const platform::FindHandle h(FindFirstFileW((dir + L"\\*").c_str(), &e));
  if (!h) return;
  do {
    const std::wstring name = e.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = dir + L"\\" + name;
    // A read-only attribute would make the deletion below fail.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      DeleteFileW(path.c_str());
    } else {
      // A link to a directory goes by itself; its target stays.
      if (!(e.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        // Contents go first, since RemoveDirectoryW takes only an empty directory.
        removeEntries(path);
      }
      RemoveDirectoryW(path.c_str());
    }
  } while (FindNextFileW(h.get(), &e));
}

}  // namespace

fs::path makeTempDir() {
  wchar_t base[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, base);
  // A result above MAX_PATH is the size the buffer would need, not the length of a path in it.
  if (n == 0 || n > MAX_PATH) throw std::runtime_error("no temp directory");
  std::random_device seed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[32];
    std::swprintf(name, 32, L"quorvel-test-%08x", seed());
    const fs::path dir = fs::path(base) / name;
    // Creation fails when the name is taken, so success means the directory is new and belongs to
    // this caller, also when tests run in parallel.
    if (CreateDirectoryW(dir.c_str(), nullptr)) return dir;
  }
  throw std::runtime_error("cannot make a temporary directory");
}

void removeTree(const fs::path& root) {
  // std::filesystem::remove_all can spin under Wine on a tree that holds a
  // Unix link; this never follows one.
  const std::wstring exact = platform::systemPath(utf8(root));
  // With an empty path removeEntries would search "\*", the root of the current drive.
  if (exact.empty()) return;
  removeEntries(exact);
  SetFileAttributesW(exact.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryW(exact.c_str());
}

void setModified(const fs::path& path, const std::string& time) {
  SYSTEMTIME t{};
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  char zone = 0;
  // The date alone is enough: "2011-10-20" fills three fields and means midnight local time.
  // "2011-10-20 10:00Z" fills all six, and the Z keeps 10:00 as UTC.
  if (std::sscanf(time.c_str(), "%d-%d-%d %d:%d%c", &year, &month, &day, &hour,
                  &minute, &zone) < 3) {
    throw std::invalid_argument("bad time: " + time);
  }
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  SYSTEMTIME utc = t;
  // Local time by the zone's rules for that date, summer time included.
  if (zone != 'Z' && !TzSpecificLocalTimeToSystemTime(nullptr, &t, &utc)) {
    fail("TzSpecificLocalTimeToSystemTime", path);
  }
  FILETIME ft;
  if (!SystemTimeToFileTime(&utc, &ft)) fail("SystemTimeToFileTime", path);
  const platform::FileHandle h = openForAttributes(path);
  if (!h) fail("CreateFileW", path);
  // The null leaves the creation time as it is; last access and last write both get the new time.
  if (!SetFileTime(h.get(), nullptr, &ft, &ft)) fail("SetFileTime", path);
}

// Moves the end of an existing file instead of writing bytes: a smaller size cuts it, a larger one
// extends it. Share mode 0 makes the open fail while another handle has the file open for reading
// or writing.
void setSize(const fs::path& path, std::uint64_t size) {
  const platform::FileHandle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0,
                                           nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) fail("CreateFileW", path);
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(h.get(), end, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(h.get())) {
    fail("SetEndOfFile", path);
  }
}

void setAttributes(const fs::path& path, bool readOnly, bool hidden,
                   bool system) {
  DWORD a = GetFileAttributesW(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) fail("GetFileAttributesW", path);
  // FILE_ATTRIBUTE_NORMAL is valid only by itself, so it goes before others are added. The
  // arguments only add: false leaves an attribute that is already set.
  a &= ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL);
  if (readOnly) a |= FILE_ATTRIBUTE_READONLY;
  if (hidden) a |= FILE_ATTRIBUTE_HIDDEN;
  if (system) a |= FILE_ATTRIBUTE_SYSTEM;
  if (!SetFileAttributesW(path.c_str(), a)) fail("SetFileAttributesW", path);
}

void makeSymlink(const std::string& target, const fs::path& link) {
  fs::path to = u8path(target);
  // Windows does not follow forward slashes stored in a link's target.
  to.make_preferred();
  // A relative target counts from the link's directory, not from the working directory.
  const fs::path resolved = to.is_absolute() ? to : link.parent_path() / to;
  // INVALID_FILE_ATTRIBUTES has every bit set and passes the directory test, so the second
  // comparison is what makes a missing target count as a file.
  const bool toDirectory =
      (GetFileAttributesW(resolved.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
      GetFileAttributesW(resolved.c_str()) != INVALID_FILE_ATTRIBUTES;
  // Windows fixes at creation whether a link is to a directory or to a file, so the target should
  // exist before its link.
  const DWORD flags = (toDirectory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                      SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  // The link is looked up too, in case the call reports success and nothing is there. The lookup
  // reads the link itself, so one with a missing target passes.
  if (CreateSymbolicLinkW(link.c_str(), to.c_str(), flags) &&
      GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return;
  }
  if (!underWine()) fail("CreateSymbolicLinkW", link);
  // An absolute target needs its Unix name; a relative one goes as it was given, without the
  // backslashes put into to.
  const std::string unixTarget = to.is_absolute() ? unixPath(to) : target;
  if (!makeUnixLink(unixTarget, link)) fail("ln -s", link);
}

// Does nothing here: setModified converts by the zone that is active in the system.
void setTimeZone(const char*) {}

}  // namespace quorvel::testing::detail

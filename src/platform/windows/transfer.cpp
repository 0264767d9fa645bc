#include "platform/windows/transfer.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/copy_temporary_name.h"
#include "platform/path.h"
#include "platform/windows/handle.h"
#include "platform/windows/listing.h"
#include "platform/windows/path.h"
#include "platform/windows/pins.h"
#include "platform/windows/text.h"

namespace quorvel::platform {
namespace {

std::function<void(const std::wstring&)>& beforeReplacing() {
  static std::function<void(const std::wstring&)> hook;
  return hook;
}

// path opened as itself, never through a reparse point, with access, when it
// is a regular file with one link: the attributes of a file with more are
// those of every link, and a hard link of a temporary's name is someone's
// file too. Whatever is then checked or changed is what the handle holds,
// whatever the name comes to mean meanwhile.
FileHandle openOwnFile(const std::wstring& path, DWORD access) {
  if (path.empty()) return FileHandle();
  FileHandle h(CreateFileW(
      path.c_str(), access | FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!h || !GetFileInformationByHandle(h.get(), &info) ||
      !isRegularFile(info.dwFileAttributes) || info.nNumberOfLinks != 1) {
    return FileHandle();
  }
  return h;
}

// Read-only, hidden, system and archive off, through the handle; the times
// (left 0) stay as they are.
bool setNormal(const FileHandle& h) {
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(h.get(), FileBasicInfo, &basic,
                                    sizeof basic) != 0;
}

void removeFile(const std::wstring& path) {
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path.c_str());
}

// What a copy that was cut short (the program killed, the card pulled) left
// in dir: a regular file with one link, named as a copy names its
// temporaries, checked and deleted through one handle. Anything else, a link
// of that name included, stays.
void removeLeftTemporaries(const std::wstring& dir) {
  std::vector<std::wstring> left;
  forEachEntry(below(dir, L".quorvel-*.tmp"),
               [&](const WIN32_FIND_DATAW& entry) {
                 if (isTemporaryName(toUtf8(entry.cFileName)) &&
                     isRegularFile(entry.dwFileAttributes)) {
                   left.emplace_back(entry.cFileName);
                 }
                 return true;
               });
  if (left.empty()) return;
  // Under Wine a Unix link to a file is opened as the file it leads to, and
  // no attribute tells: its final path then names another place.
  const FileHandle at(
      CreateFileW(dir.c_str(), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  const std::wstring atFinal = at ? finalPathOf(at) : std::wstring();
  if (atFinal.empty()) return;
  for (const std::wstring& name : left) {
    const FileHandle h =
        openOwnFile(below(dir, name), DELETE | FILE_WRITE_ATTRIBUTES);
    const std::wstring expected = below(atFinal, name);
    if (!h || CompareStringOrdinal(finalPathOf(h).c_str(), -1, expected.c_str(),
                                   -1, TRUE) != CSTR_EQUAL) {
      continue;
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (setNormal(h)) {
      SetFileInformationByHandle(h.get(), FileDispositionInfo, &disposition,
                                 sizeof disposition);
    }
  }
}

// A fresh, empty temporary file in dir; "" when none can be made.
std::wstring createTemporary(const std::wstring& dir) {
  static std::uint32_t counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::uint32_t salt =
        (GetTickCount() * 2654435761u) ^ GetCurrentProcessId() ^ ++counter;
    const std::wstring path = below(dir, toWide(temporaryName(salt)));
    const FileHandle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (h) return path;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

bool flush(const std::wstring& path) {
  const FileHandle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
  return h && FlushFileBuffers(h.get());
}

}  // namespace

bool makeNormalFile(const std::wstring& path) {
  const FileHandle h = openOwnFile(path, FILE_WRITE_ATTRIBUTES);
  return h && setNormal(h);
}

MoveResult windowsMoveNoReplace(std::string_view fromDir,
                                std::string_view toDir,
                                std::string_view relative) {
  // Only a name that is not there is absent: a source that could not be
  // looked at for any other reason may be there.
  LookupFailures failures;
  const std::wstring from = inside(fromDir, relative, &failures);
  const DWORD a = attributesOf(from, &failures);
  if (failures.failed()) return MoveResult::DirectoryUnreadable;
  if (a == INVALID_FILE_ATTRIBUTES ||
      (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    return MoveResult::SourceAbsent;
  }
  const std::wstring to = inside(toDir, relative);
  if (!isPlainDirectory(attributesOf(systemPath(toDir)))) {
    return MoveResult::Failed;
  }
  // No MOVEFILE_REPLACE_EXISTING: an existing name fails. No
  // MOVEFILE_COPY_ALLOWED: another volume fails instead of copying.
  if (to.empty() || !MoveFileExW(from.c_str(), to.c_str(), 0)) {
    return MoveResult::Failed;
  }
  return MoveResult::Moved;
}

CopyResult windowsCopyReplacing(std::string_view fromDir,
                                std::string_view toDir,
                                std::string_view relative) {
  // The address book is copied whatever its attributes: hidden or system,
  // it is still the user's.
  LookupFailures failures;
  const std::wstring from = inside(fromDir, relative, &failures);
  const DWORD a = attributesOf(from, &failures);
  if (failures.failed()) return CopyResult::Failed;
  if (!isRegularFile(a)) return CopyResult::SourceAbsent;
  const std::wstring given = inside(toDir, relative);
  if (given.empty() || !isPlainDirectory(attributesOf(systemPath(toDir)))) {
    return CopyResult::Failed;
  }
  // An earlier copy keeps its own spelling.
  const std::wstring toParent = given.substr(0, given.find_last_of(L'\\'));
  std::wstring to = given;
  forEachEntry(given, [&](const WIN32_FIND_DATAW& entry) {
    to = below(toParent, entry.cFileName);
    return false;
  });
  // A fresh, uniquely named temporary file beside the destination, flushed
  // to the card before it is renamed over the earlier copy.
  removeLeftTemporaries(toParent);
  const std::wstring temporary = createTemporary(toParent);
  if (temporary.empty()) return CopyResult::Failed;
  // CopyFileW gives the copy the source's attributes: a read-only address
  // book would leave a read-only copy that no later copy could replace.
  if (!CopyFileW(from.c_str(), temporary.c_str(), FALSE) ||
      !SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL) ||
      !flush(temporary)) {
    removeFile(temporary);
    return CopyResult::Failed;
  }
  // Windows refuses to replace a read-only file: an earlier copy made before
  // copies were made normal may be one.
  if (isRegularFile(attributesOf(to))) makeNormalFile(to);
  if (beforeReplacing()) beforeReplacing()(to);
  if (!MoveFileExW(temporary.c_str(), to.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    removeFile(temporary);
    return CopyResult::Failed;
  }
  return CopyResult::Copied;
}

void setBeforeReplacingHook(std::function<void(const std::wstring&)> hook) {
  beforeReplacing() = std::move(hook);
}

}  // namespace quorvel::platform

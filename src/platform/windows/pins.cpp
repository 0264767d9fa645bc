#include "platform/windows/pins.h"

#include <string>

#include "platform/windows/path.h"

namespace quorvel::platform {
namespace {

// A handle on a directory (links followed), for its identity. Without
// FILE_SHARE_DELETE: while it is open the directory can be neither renamed
// nor removed.
FileHandle openForIdentity(const std::wstring& path) {
  if (path.empty()) return FileHandle();
  return FileHandle(CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::optional<DirectoryId> directoryIdOf(const FileHandle& h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!h || !GetFileInformationByHandle(h.get(), &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  return DirectoryId{
      info.dwVolumeSerialNumber,
      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

class HeldWindowsDirectory : public HeldDirectory {
 public:
  HeldWindowsDirectory(FileHandle h, DirectoryId id)
      : h_(std::move(h)), id_(id) {}
  DirectoryId id() const override { return id_; }

  // Deleted while held: on FAT and exFAT the directory keeps its name until
  // the last handle on it goes. Windows then refuses to open it by that
  // name, but a system that opens it anyway (Wine does) would let a run go
  // on there. One that cannot be asked counts as being deleted.
  bool deletionPending() const override {
    FILE_STANDARD_INFO info;
    return !GetFileInformationByHandleEx(h_.get(), FileStandardInfo, &info,
                                         sizeof info) ||
           info.DeletePending;
  }

 private:
  FileHandle h_;  // held only so the system keeps the file ID
  DirectoryId id_;
};

std::optional<DirectoryId> directoryIdAt(const std::wstring& path) {
  return directoryIdOf(openForIdentity(path));
}

}  // namespace

std::wstring finalPathOf(const FileHandle& h) {
  std::wstring final(32768, L'\0');
  const DWORD n = GetFinalPathNameByHandleW(h.get(), final.data(),
                                            static_cast<DWORD>(final.size()),
                                            FILE_NAME_NORMALIZED);
  if (n == 0 || n >= final.size()) return {};
  final.resize(n);
  return final;
}

std::optional<DirectoryId> windowsDirectoryId(std::string_view dir,
                                              LookupFailures* failures) {
  const std::wstring path = systemPath(dir);
  FileHandle h = openForIdentity(path);
  if (!h && failures && !path.empty()) failures->note(path, GetLastError());
  return directoryIdOf(h);
}

std::optional<DirectoryId> WindowsPins::pin(std::string_view dir,
                                            LookupFailures& failures) {
  const std::wstring path = systemPath(dir);
  FileHandle h = openForIdentity(path);
  if (!h && !path.empty()) failures.note(path, GetLastError());
  const auto id = directoryIdOf(h);
  if (id) pins_.push_back({std::string(dir), std::move(h), id->volume});
  return id;
}

std::optional<std::uint64_t> WindowsPins::volumeOf(std::string_view dir) const {
  for (const Pin& p : pins_) {
    if (p.path == dir) return p.volume;
  }
  return std::nullopt;
}

std::unique_ptr<HeldDirectory> windowsHoldDirectory(std::string_view dir,
                                                    LookupFailures& failures) {
  const std::wstring path = systemPath(dir);
  if (path.empty()) return nullptr;
  FileHandle h(
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h) failures.note(path, GetLastError());
  const auto id = directoryIdOf(h);
  if (!id) return nullptr;
  return std::make_unique<HeldWindowsDirectory>(std::move(h), *id);
}

std::optional<bool> windowsLiesWithin(std::string_view dir,
                                      const DirectoryId& ancestor) {
  const FileHandle h = openForIdentity(systemPath(dir));
  if (!h) return std::nullopt;
  std::wstring at = finalPathOf(h);
  const std::wstring root = volumeRootOf(at);
  if (root.empty()) return std::nullopt;
  if (at.size() < root.size()) at = root;
  // The final path and each directory above it, the root included; above a
  // share's root lies only the server, which is no directory.
  while (true) {
    const auto id = directoryIdAt(at);
    if (!id) return std::nullopt;
    if (*id == ancestor) return true;
    if (at.size() <= root.size()) return false;
    std::wstring up = at.substr(0, at.find_last_of(L'\\'));
    at = up.size() < root.size() ? root : std::move(up);
  }
}

}  // namespace quorvel::platform

#include "support/windows/wine.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <thread>

#include "platform/windows/handle.h"
#include "platform/windows/text.h"

namespace quorvel::testing {
namespace {

template <typename F>
F wineExport(const wchar_t* module, const char* name) {
  HMODULE h = GetModuleHandleW(module);
  return h ? reinterpret_cast<F>(
                 reinterpret_cast<void*>(GetProcAddress(h, name)))
           : nullptr;
}

std::wstring quoted(const std::string& arg) {
  return L"\"" + platform::toWide(arg) + L"\"";
}

bool shows(const std::filesystem::path& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Wine starts a Unix program from CreateProcessW but gives no handle that
// can be waited for: watch for what it changes instead.
bool runUnix(std::wstring command, const std::function<bool()>& done,
             int seconds = 5) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &si, &pi)) {
    return false;
  }
  const platform::FileHandle process(pi.hProcess);
  const platform::FileHandle thread(pi.hThread);
  for (int i = 0; i < seconds * 100; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

bool underWine() {
  static const bool wine =
      wineExport<void (*)()>(L"ntdll.dll", "wine_get_version") != nullptr;
  return wine;
}

std::string unixPath(const std::filesystem::path& path) {
  using ToUnix = char*(__cdecl*)(const wchar_t*);
  const auto toUnix =
      wineExport<ToUnix>(L"kernel32.dll", "wine_get_unix_file_name");
  char* p = toUnix ? toUnix(path.c_str()) : nullptr;
  if (!p) return {};
  std::string out(p);
  HeapFree(GetProcessHeap(), 0, p);
  return out;
}

bool makeUnixLink(const std::string& target,
                  const std::filesystem::path& link) {
  const std::string unixLink = unixPath(link);
  return !unixLink.empty() && makeUnixLink(target, unixLink, link);
}

bool makeUnixLink(const std::string& target, const std::string& unixLink,
                  const std::filesystem::path& seenAs) {
  return runUnix(L"/bin/ln -sT " + quoted(target) + L" " + quoted(unixLink),
                 [&] { return shows(seenAs); });
}

bool removeUnixLink(const std::string& unixLink,
                    const std::filesystem::path& seenAs) {
  return runUnix(L"/bin/rm -f " + quoted(unixLink),
                 [&] { return !shows(seenAs); });
}

bool runUnixScript(const std::string& script,
                   const std::filesystem::path& seenAs, int seconds) {
  return runUnix(
      L"/bin/sh -c " + quoted(script), [&] { return shows(seenAs); }, seconds);
}

namespace {

namespace fs = std::filesystem;

// The Windows path of a Unix path, through Wine's drive Z:.
fs::path onDriveZ(const std::string& unix) {
  return (fs::path(L"Z:") / u8path(unix)).make_preferred();
}

// Each Wine process tells which drive a file lies on, and so its volume
// serial number, from its own list of the drives' roots, which it reads
// again at most once a second. A drive mapped within the current second can
// be missing from that list until the next, so a directory on it would
// change its serial number part-way through a test: wait for that second to
// pass, and every later lookup sees the drive.
void waitForWinesDriveList() {
  const std::time_t mapped = std::time(nullptr);
  while (std::time(nullptr) <= mapped) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

MappedDrive::MappedDrive(const std::string& unixTarget) {
  const char* prefix = std::getenv("WINEPREFIX");
  if (!underWine() || !prefix) {
    why_ = "maps a drive letter through Wine's dosdevices";
    return;
  }
  // Tests run side by side in one prefix: each claims a letter by a link
  // that ln makes only where none is, and knows it by a file of its own.
  const std::string target =
      unixTarget.empty() ? unixPath(dir_.path()) : unixTarget;
  const fs::path shown = onDriveZ(target);
  const std::string mine =
      "quorvel-drive-" + std::to_string(GetCurrentProcessId());
  build(shown, {file(mine)});
  const int start = static_cast<int>(GetCurrentProcessId() % 9);
  for (int i = 0; i < 9; ++i) {
    const char letter = static_cast<char>('q' + (start + i) % 9);
    const std::string device =
        std::string(prefix) + "/dosdevices/" + letter + ":";
    const fs::path windowsPath = onDriveZ(device);
    if (GetFileAttributesW(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
      continue;
    }
    const fs::path root =
        std::wstring(1, static_cast<wchar_t>(letter)) + L":\\";
    if (makeUnixLink(target, device, root / u8path(mine))) {
      letter_ = letter;
      link_ = device;
      device_ = windowsPath;
      fs::remove(shown / u8path(mine));
      waitForWinesDriveList();
      return;
    }
  }
  fs::remove(shown / u8path(mine));
  why_ = "no free drive letter could be mapped";
}

// The letter goes before its directory does: Wine tells a drive by its
// root, and a letter left to a directory deleted could name whichever
// directory comes to take its place.
MappedDrive::~MappedDrive() {
  if (letter_) removeUnixLink(link_, device_);
}

WineShare::WineShare() {
  const char* prefix = std::getenv("WINEPREFIX");
  if (!underWine() || !prefix) {
    why_ = "makes a network share through Wine's dosdevices/unc";
    return;
  }
  const std::string server = std::string(prefix) + "/dosdevices/unc/quorvel";
  CreateDirectoryW(onDriveZ(std::string(prefix) + "/dosdevices/unc").c_str(),
                   nullptr);
  CreateDirectoryW(onDriveZ(server).c_str(), nullptr);
  const std::string share = "card" + std::to_string(GetCurrentProcessId());
  root_ = "\\\\quorvel\\" + share;
  if (!makeUnixLink(unixPath(dir_.path()), server + "/" + share,
                    u8path(root_ + "\\"))) {
    why_ = "Wine reaches no share made in dosdevices/unc";
    root_.clear();
    return;
  }
  link_ = server + "/" + share;
  device_ = onDriveZ(link_);
}

WineShare::~WineShare() {
  if (!device_.empty()) removeUnixLink(link_, device_);
}

WorkingDirectory::WorkingDirectory(const fs::path& dir) {
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  old_.resize(n);
  old_.resize(GetCurrentDirectoryW(n, old_.data()));
  if (!SetCurrentDirectoryW(dir.c_str())) {
    throw std::runtime_error("cannot work in " + utf8(dir));
  }
}

WorkingDirectory::~WorkingDirectory() { SetCurrentDirectoryW(old_.c_str()); }

}  // namespace quorvel::testing

/*
 * Looks up exports that Wine adds to the system DLLs, to tell whether the process runs under Wine
 * and to turn Windows paths into Unix ones. Links are made by starting the Unix ln: the
 * two-argument makeUnixLink finds the link's Unix path and hands it to the three-argument one,
 * which polls until the Windows side sees the link.
 */
#include "support/wine.h"

#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/windows_handle.h"
#include "platform/windows_text.h"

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
  // Wine allocates the string on the process heap and leaves freeing it to the caller, so it is
  // copied first.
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
  // Wine starts a Unix program from CreateProcessW but gives no handle that
  // can be waited for: watch for the link instead.
  std::wstring command =
      L"/bin/ln -s " + quoted(target) + L" " + quoted(unixLink);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write to its command line, so it gets the string's own mutable buffer.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &si, &pi)) {
    return false;
  }
  const platform::FileHandle process(pi.hProcess);
  const platform::FileHandle thread(pi.hThread);
  // 500 polls 10 ms apart give ln about five seconds.
  for (int i = 0; i < 500; ++i) {
    if (GetFileAttributesW(seenAs.c_str()) != INVALID_FILE_ATTRIBUTES) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace quorvel::testing

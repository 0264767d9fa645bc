/*
 * Takes the program's path and arguments from Windows as UTF-16 and converts both to UTF-8,
 * leaving the narrow argv unused.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string_view>

#include "own_process.h"
#include "platform/path.h"

namespace quorvel::bench {
namespace {

std::string utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // This call only measures. Given an explicit length, it counts no terminator, so out gets
  // exactly n bytes: 2 for a lone é.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr,
                      nullptr);
  return out;
}

}  // namespace

std::string ownDirectory() {
  std::wstring exe(32768, L'\0');
  const DWORD n =
      GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
  // n leaves out the terminator, so this drops the buffer's unused tail.
  exe.resize(n);
  return platform::parentOf(utf8(exe));
}

std::vector<std::string> utf8Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  for (int i = 1; wide != nullptr && i < count; ++i)
    out.push_back(utf8(wide[i]));
  LocalFree(wide);
  return out;
}

}  // namespace quorvel::bench

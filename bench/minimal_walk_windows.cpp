// The least a Windows program does to size a tree, as the survey's
// yardstick (scripts/bench-survey-windows.sh): one FindFirstFileExW listing
// per directory, with basic information and large fetches, summing the
// files' sizes and counting the entries. Links are counted, not followed.
//
//   minimal_walk DIR
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Totals {
  std::uint64_t entries = 0;
  std::uint64_t bytes = 0;
};

bool isDotOrDotDot(const wchar_t* name) {
  return name[0] == L'.' &&
         (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

Totals walk(const std::wstring& root) {
  Totals totals;
  std::vector<std::wstring> pending{root};
  while (!pending.empty()) {
    const std::wstring dir = std::move(pending.back());
    pending.pop_back();
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileExW(
        (dir + L"\\*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
        nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      if (isDotOrDotDot(entry.cFileName)) continue;
      ++totals.entries;
      const DWORD a = entry.dwFileAttributes;
      if ((a & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        totals.bytes +=
            (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow;
      } else if ((a & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        pending.push_back(dir + L"\\" + entry.cFileName);
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  return totals;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 2) {
    std::fputs("usage: minimal_walk DIR\n", stderr);
    return 2;
  }
  const Totals t = walk(argv[1]);
  LocalFree(argv);
  std::printf("%llu entries, %llu bytes\n",
              static_cast<unsigned long long>(t.entries),
              static_cast<unsigned long long>(t.bytes));
  return 0;
}

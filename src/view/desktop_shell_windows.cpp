// The Windows shell's own folder browser and browser start, as the program
// always had them: the dialog is modal to the main window, and only a
// file-system directory can be confirmed.
#include <windows.h>
// After windows.h, which they need:
#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "view/desktop_shell.h"

namespace quorvel::view {
namespace {

HWND windowOf(QWidget* owner) {
  return owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
}

std::wstring wide(const QString& text) { return text.toStdWString(); }

}  // namespace

QString chooseDirectory(QWidget* owner, const QString& prompt) {
  // The shell needs COM on this thread; Qt's Windows platform has it set up
  // already, and then this only counts one more use.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::wstring title = wide(prompt);
  BROWSEINFOW description{};
  description.hwndOwner = windowOf(owner);
  description.lpszTitle = title.c_str();
  description.ulFlags = BIF_RETURNONLYFSDIRS;
  PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&description);
  // The path up to its first NUL; a buffer left all NUL (a cancel, an item
  // with no file-system path, or one too long) gives "".
  wchar_t path[MAX_PATH] = {};
  if (item) {
    SHGetPathFromIDListW(item, path);
    CoTaskMemFree(item);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  path[MAX_PATH - 1] = L'\0';
  return QString::fromWCharArray(path);
}

void openInBrowser(QWidget* owner, const QString& url) {
  const std::wstring address = wide(url);
  ShellExecuteW(windowOf(owner), L"open", address.c_str(), nullptr, nullptr,
                SW_HIDE);
}

}  // namespace quorvel::view

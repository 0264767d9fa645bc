// The Windows shell's folder browser, answered from another thread as a user
// would: the prompt is shown, the chosen folder's path comes back as UTF-8,
// a cancel gives "".
#include <windows.h>
// After windows.h, which it needs:
#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/install_fixture.h"
#include "view/qt_desktop.h"

namespace quorvel {
namespace {

struct Search {
  DWORD thread;
  HWND found = nullptr;
};

BOOL CALLBACK findDialog(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (GetWindowThreadProcessId(window, nullptr) == search->thread &&
      std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK collectTexts(HWND window, LPARAM data) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  *reinterpret_cast<std::wstring*>(data) += text + std::wstring(L"\n");
  return TRUE;
}

HWND treeOf(HWND dialog) {
  return FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
}

// How many folders the folder browser's tree shows, and which is selected.
LRESULT treeItems(HWND dialog) {
  HWND tree = treeOf(dialog);
  return tree ? SendMessageW(tree, TVM_GETCOUNT, 0, 0) : 0;
}
HTREEITEM selectedItem(HWND dialog) {
  HWND tree = treeOf(dialog);
  return tree ? reinterpret_cast<HTREEITEM>(
                    SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0))
              : nullptr;
}

// Asks until done() holds or about timeout has passed, doing once() before
// each wait; the last answer. The browser lives on another thread, so there
// is no event to wait on, only its state to read.
template <typename Done, typename Once>
bool waitUntil(Done done, Once once, std::chrono::milliseconds step,
               std::chrono::milliseconds timeout) {
  for (auto waited = std::chrono::milliseconds(0); waited < timeout;
       waited += step) {
    if (done()) return true;
    once();
    std::this_thread::sleep_for(step);
  }
  return done();
}

// Waits for the folder browser of thread, reads its texts, chooses folder
// (none: cancel) and closes it.
class Answer {
 public:
  explicit Answer(const std::wstring& folder)
      : thread_(GetCurrentThreadId()), worker_([this, folder] {
          using std::chrono::milliseconds;
          Search search{thread_};
          const auto look = [&] {
            EnumWindows(findDialog, reinterpret_cast<LPARAM>(&search));
          };
          if (!waitUntil([&] { return search.found != nullptr; }, look,
                         milliseconds(10), milliseconds(10000))) {
            return;
          }
          EnumChildWindows(search.found, collectTexts,
                           reinterpret_cast<LPARAM>(&texts_));
          if (folder.empty()) {
            PostMessageW(search.found, WM_COMMAND, IDCANCEL, 0);
          } else {
            // The tree fills in after the dialog shows: once it has items,
            // choose until the selection moves, then confirm.
            waitUntil([&] { return treeItems(search.found) != 0; }, [] {},
                      milliseconds(20), milliseconds(2000));
            const HTREEITEM start = selectedItem(search.found);
            waitUntil([&] { return selectedItem(search.found) != start; },
                      [&] {
                        SendMessageW(search.found, BFFM_SETSELECTIONW, TRUE,
                                     reinterpret_cast<LPARAM>(folder.c_str()));
                      },
                      milliseconds(50), milliseconds(5000));
            PostMessageW(search.found, WM_COMMAND, IDOK, 0);
          }
          seen_ = true;
        }) {}
  ~Answer() {
    if (worker_.joinable()) worker_.join();
  }
  bool seen() {
    if (worker_.joinable()) worker_.join();
    return seen_;
  }
  const std::wstring& texts() const { return texts_; }

 private:
  DWORD thread_;
  std::wstring texts_;
  std::atomic<bool> seen_ = false;
  std::thread worker_;
};

TEST(WindowsShell, FolderBrowserShowsThePromptAndGivesTheChoice) {
  testing::TempDir root;
  const std::filesystem::path folder = root.path() / testing::u8path("凯立德");
  std::filesystem::create_directory(folder);
  view::QtDesktop desktop;
  std::string chosen;
  std::wstring texts;
  {
    Answer answer(folder.wstring());
    chosen = desktop.browseDirectory("请选择一个目录.");
    ASSERT_TRUE(answer.seen()) << "no folder browser came up";
    texts = answer.texts();
  }
  EXPECT_NE(texts.find(L"请选择一个目录."), std::wstring::npos);
  EXPECT_EQ(chosen, testing::utf8(folder));

  Answer cancel(L"");
  EXPECT_EQ(desktop.browseDirectory("请选择一个目录."), "");
  EXPECT_TRUE(cancel.seen());
}

}  // namespace
}  // namespace quorvel

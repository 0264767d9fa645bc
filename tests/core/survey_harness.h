// The program over the real file system with a scripted desktop, and what the
// survey tests read back from its main window.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/native_file_system.h"
#include "program.h"
#include "support/fake_desktop.h"

namespace quorvel::testing {

inline constexpr const char* kNotInstallDirectory =
    "请正确选择凯立德的安装目录！";
inline constexpr const char* kStartLabel3 = "首先确认凯立德地图所在的位置";
inline constexpr const char* kDesignLabel8 = "凯立德可能的版本信息";

inline bool operator==(const RecordedMessage& a, const RecordedMessage& b) {
  return a.text == b.text && a.title == b.title && a.icon == b.icon;
}
inline void PrintTo(const RecordedMessage& m, std::ostream* os) {
  *os << '"' << m.text << "\" titled " << m.title << ", icon "
      << (m.icon == platform::MessageIcon::Warning ? "warning" : "none");
}

class Surveyed {
 public:
  explicit Surveyed(std::unique_ptr<platform::FileSystem> fs =
                        platform::makeNativeFileSystem())
      : fs_(std::move(fs)), program_(desktop, *fs_) {
    desktop.onMessage = [this](const RecordedMessage&) {
      busyAtMessages.push_back(desktop.busyDepth);
    };
  }

  // Start-up with the program's own directory set first.
  void start(std::string programDir = "/nonexistent-quorvel-program-dir") {
    desktop.programDir = std::move(programDir);
    program_.start();
  }

  // Chooses dir in the folder dialog and surveys it.
  void survey(const std::string& dir) {
    desktop.browseAnswers.push_back(dir);
    form().Command1.click();
  }

  ui::Form1& form() { return program_.form; }

  FakeDesktop desktop;
  std::vector<int> busyAtMessages;  // busy depth while each message was up

 private:
  std::unique_ptr<platform::FileSystem> fs_;
  Program program_;
};

// Which option shows the edition: 1, 2, 3, or 0 when none is selected; -1
// when more than one is.
inline int selectedEdition(ui::Form1& form) {
  const bool s[] = {form.Option1.selected(), form.Option2.selected(),
                    form.Option3.selected()};
  int which = 0;
  for (int i = 0; i < 3; ++i) {
    if (!s[i]) continue;
    if (which != 0) return -1;
    which = i + 1;
  }
  return which;
}

}  // namespace quorvel::testing

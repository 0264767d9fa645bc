// What the survey tests read back from the main window of a Surveyed program.
#pragma once

#include <ostream>

#include "platform/native_file_system.h"
#include "support/fake_desktop.h"
#include "support/program_fixtures.h"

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

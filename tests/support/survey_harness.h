// What the survey tests read back from the main window of a Surveyed program.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "platform/native_file_system.h"
#include "support/fake_desktop.h"
#include "support/install_fixture.h"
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

inline constexpr const char* kRootDirectory =
    "本工具不支持地图文件在根目录的方式！请建立一个目录将地图文件放置其中，"
    "再运行本工具！";

inline RecordedMessage plain(const char* text) {
  return {text, "Quorvel", platform::MessageIcon::None};
}
inline RecordedMessage warning(const char* text) {
  return {text, "Quorvel", platform::MessageIcon::Warning};
}

// Province rows, transit rows and the run button as the reset leaves them.
inline void expectReset(ui::Form1& form) {
  for (int i = 0; i < 32; ++i) {
    EXPECT_FALSE(form.Check1[i].enabled()) << i;
    EXPECT_FALSE(form.Check4[i].enabled()) << i;
  }
  EXPECT_FALSE(form.Check6.enabled());
  EXPECT_FALSE(form.Command2.enabled());
}

inline const std::vector<Entry> kGoodInstall = {
    dated("NaviOne.dll", "2011-10-20 10:00"), file("POI_DATA/POI01.CLD", 10),
    file("PT_DATA/pt010000.cld"), file("NAVIIMG01.CLD")};

}  // namespace quorvel::testing

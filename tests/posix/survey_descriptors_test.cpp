// A survey short of file descriptors: what it cannot open it says it could
// not read, and never takes for absent.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include "support/install_fixture.h"
#include "support/posix/cut_short.h"
#include "support/survey_harness.h"

namespace quorvel {
namespace {

// The descriptor limit that leaves exactly `spare` numbers free below it. A
// new descriptor takes the lowest free number, and only numbers below the
// limit, so a gap left by the process that started the test counts as room.
rlim_t limitLeaving(int spare) {
  int fd = 0;
  for (int seen = 0;; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && seen++ == spare) break;
  }
  return rlim_t(fd);
}

// What a survey with room for `spare` more descriptors than the process
// has open shows: 0 for every row of the install directory and its size,
// 1 for the unreadable-directory warning and a reset window, 2 for
// anything else (a row or the size missing without a word).
int surveyWithSpare(const testing::InstallFixture& install,
                    const std::string& fullSize, int spare) {
  testing::Surveyed app;
  app.start();
  const rlim_t limit = limitLeaving(spare);
  const rlimit few{limit, limit};
  if (setrlimit(RLIMIT_NOFILE, &few) != 0) return 3;
  app.survey(install.mapDir());
  ui::Form1& f = app.form();
  const auto& told = app.desktop.messages;
  // The warning, with what could not be opened (the install directory, its
  // parent or a directory in it) on a line of its own.
  const std::string unreadable =
      "无法读取地图目录！请检查存储卡是否连接正常，再重新选择凯立德的安装目录！"
      "\n" +
      install.parent();
  if (told.size() == 1 && told[0].icon == platform::MessageIcon::Warning &&
      told[0].text.starts_with(unreadable) && !f.Command2.enabled() &&
      !f.Check1[0].enabled()) {
    return 1;
  }
  const bool whole = told.empty() && f.Check1[0].enabled() &&
                     f.Check4[0].enabled() && f.Check2[0].enabled() &&
                     f.Label8.caption() == fullSize;
  return whole ? 0 : 2;
}

TEST(SurveyDescriptors, WhatCannotBeOpenedIsSaidNeverTakenForAbsent) {
  testing::InstallFixture install(testing::kGoodInstall);
  std::string fullSize;
  {
    testing::Surveyed app;
    app.start();
    app.survey(install.mapDir());
    ASSERT_TRUE(app.form().Check1[0].enabled());
    fullSize = app.form().Label8.caption();
  }
  bool whole = false;
  for (int spare = 0; spare <= 12 && !whole; ++spare) {
    SCOPED_TRACE("room for " + std::to_string(spare) + " more descriptors");
    const int shown = testing::runInChild(
        [&] { _exit(surveyWithSpare(install, fullSize, spare)); });
    EXPECT_TRUE(shown == 0 || shown == 1) << "shown: " << shown;
    whole = shown == 0;
  }
  EXPECT_TRUE(whole) << "no limit tried was enough for a whole survey";
}

}  // namespace
}  // namespace quorvel

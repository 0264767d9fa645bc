// Values a card can hold that no navigation software wrote: dates past year
// 9999, sizes past 64 bits, and temporary files of a copy cut short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/native_file_system.h"
#include "platform/posix/copy_temporary.h"
#include "support/install_fixture.h"
#include "support/posix/mounts.h"
#include "support/program_fixtures.h"
#include "support/survey_harness.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::filesWithContent;
using testing::withContent;

TEST(OddValues, MarkerDatesPastYear9999AreUnreadable) {
  testing::ScopedTimeZone utc("UTC");
  testing::Tmpfs card("1m");  // times to 64 bits, unlike ext4
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  const std::int64_t times[] = {
      253402300800,  // 10000-01-01
      (1LL << 55),   // a year in the billions
      (1LL << 62),   // past what localtime can give
      -62167219201,  // 31 December of year -1
  };
  for (const std::int64_t t : times) {
    SCOPED_TRACE(t);
    const fs::path map = fs::path(card.dir()) / std::to_string(t);
    testing::build(map, {testing::file("NaviOne.dll"),
                         testing::file("POI_DATA/POI01.CLD")});
    const timespec both[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (map / "NaviOne.dll").c_str(), both, 0), 0);
    struct stat st {};
    ASSERT_EQ(stat((map / "NaviOne.dll").c_str(), &st), 0);
    if (st.st_mtime != t) GTEST_SKIP() << "this tmpfs clamps times";

    testing::Surveyed app;
    app.start();
    app.survey(map.string());
    const std::vector<testing::RecordedMessage> told = {
        {"无法读取NaviOne.dll的修改日期！请检查存储卡是否连接正常，再重新选择凯"
         "立德的安装目录！",
         "Quorvel", platform::MessageIcon::Warning}};
    EXPECT_EQ(app.desktop.messages, told);
    EXPECT_FALSE(app.form().Command2.enabled());
    EXPECT_FALSE(app.form().Check1[0].enabled());
  }
}

TEST(OddValues, SizeTotalsSaturate) {
  testing::Tmpfs card("1m");  // sparse files up to 2^63 - 1 bytes
  if (!card.mounted()) GTEST_SKIP() << card.whyNot();
  for (const char* name : {"a", "b", "c"}) {
    const std::string path = card.dir() + "/" + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, std::numeric_limits<off_t>::max()), 0);
    close(fd);
  }
  auto native = platform::makeNativeFileSystem();
  EXPECT_EQ(native->treeSize(card.dir()),
            std::numeric_limits<std::uint64_t>::max());
}

// Only what a copy cut short provably left goes: a regular file with one
// link, named as a copy names its temporaries, in the directory the copy
// writes to. A file that merely looks like one stays.
TEST(OddValues, TemporariesOfAnInterruptedCopyGoWithTheNextCopy) {
  testing::InstallFixture install(
      {withContent("NaviParamsFile/AddrParams.cld", "book")});
  testing::TempDir outside;
  testing::build(outside.path(),
                 {withContent("kept", "x"), withContent("linked", "a link's")});
  const std::string left = platform::temporaryName(0x0badc0de);
  const std::string linked = platform::temporaryName(0x1badc0de);
  const std::string elsewhere = platform::temporaryName(0x12345678);
  const std::string pointing = platform::temporaryName(0x87654321);
  testing::build(
      install.backupPath(),
      {withContent("NaviParamsFile/" + left, "half a book"),
       withContent("NaviParamsFile/.quorvel-0badc0d.tmp", "someone's"),
       withContent("NaviParamsFile/.quorvel-0badc0de00000000.tmp", "a guess"),
       withContent("NaviParamsFile/.quorvel-notmine!.tmp", "someone's"),
       withContent(elsewhere, "elsewhere"),
       testing::symlink("NaviParamsFile/" + pointing,
                        (outside.path() / "kept").string())});
  fs::create_hard_link(outside.path() / "linked",
                       install.backupPath() / "NaviParamsFile" / linked);
  testing::ReadyProgram program(install.mapDir());
  program.form().Check7.setValue(1);
  program.run();

  EXPECT_EQ(filesWithContent(install.backupPath()),
            (std::vector<std::pair<std::string, std::string>>{
                {elsewhere, "elsewhere"},
                {"NaviParamsFile/.quorvel-0badc0d.tmp", "someone's"},
                {"NaviParamsFile/.quorvel-0badc0de00000000.tmp", "a guess"},
                {"NaviParamsFile/" + linked, "a link's"},
                {"NaviParamsFile/.quorvel-notmine!.tmp", "someone's"},
                {"NaviParamsFile/AddrParams.cld", "book"}}));
  EXPECT_TRUE(
      fs::is_symlink(install.backupPath() / "NaviParamsFile" / pointing));
  EXPECT_EQ(testing::contentOf(outside.path() / "kept"), "x");
  EXPECT_EQ(testing::contentOf(outside.path() / "linked"), "a link's");
}

}  // namespace
}  // namespace quorvel

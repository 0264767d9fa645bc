// A card that fails one call of the survey or the run, on a real tree: only
// "not there" (ENOENT, and a link or a non-directory the lookups refuse on
// purpose) reads as absence; every other failure is said, naming what could
// not be read, and the window never shows success or a smaller card.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/file_system.h"
#include "support/install_fixture.h"
#include "support/posix/unprivileged.h"
#include "support/survey_harness.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::Entry;
using testing::InstallFixture;

// The one call that fails: "lookup" (opening a directory), "listing"
// (getdents64), "stat" (fstatat) or "copy source" (opening the file the
// address-book copy reads), made on path, with error.
struct Fault {
  const char* call = "";
  std::string path;
  int error = 0;
};
Fault fault;
bool armed = false;

std::string pathOf(int dirfd, const char* name) {
  if (dirfd == AT_FDCWD) return name;
  char dir[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
  const ssize_t n = ::readlink(link.c_str(), dir, sizeof dir);
  if (n < 0) return "?";
  const std::string at(dir, std::size_t(n));
  return *name ? at + "/" + name : at;
}

bool hit(const char* call, int dirfd, const char* name) {
  return armed && std::strcmp(fault.call, call) == 0 &&
         pathOf(dirfd, name) == fault.path;
}

int faultyOpenat(int dirfd, const char* name, int flags, mode_t mode) {
  if (hit("lookup", dirfd, name)) return errno = fault.error, -1;
  return ::openat(dirfd, name, flags, mode);
}
ssize_t faultyGetdents(int fd, void* buffer, std::size_t size) {
  if (hit("listing", fd, "")) return errno = fault.error, -1;
  return ::getdents64(fd, buffer, size);
}
int faultyFstatat(int dirfd, const char* name, struct stat* st, int flags) {
  if (hit("stat", dirfd, name)) return errno = fault.error, -1;
  return ::fstatat(dirfd, name, st, flags);
}
int faultyOpenSource(int dirfd, const char* name, int flags, mode_t mode) {
  if (hit("copy source", dirfd, name)) return errno = fault.error, -1;
  return ::openat(dirfd, name, flags, mode);
}

std::unique_ptr<platform::FileSystem> faultyFileSystem() {
  platform::MoveCalls moves = platform::systemMoveCalls();
  moves.openat = faultyOpenSource;
  return platform::makePosixFileSystem(moves, {.openat = faultyOpenat,
                                               .getdents64 = faultyGetdents,
                                               .fstatat = faultyFstatat});
}

constexpr std::uint64_t kMiB = 1048576;
// Each of the three data directories holds one MiB: a size that leaves one
// out reads 2.00M instead of 3.00M.
const std::vector<Entry> kCard = {
    testing::dated("NaviOne.dll", "2011-10-20 10:00"),
    testing::file("POI_DATA/POI01.CLD", kMiB),
    testing::file("PT_DATA/PT010000.CLD", kMiB),
    testing::file("OTHER/big.bin", kMiB),
    testing::withContent("NaviParamsFile/AddrParams.cld", "book")};

const std::string kUnreadable =
    "无法读取地图目录！请检查存储卡是否连接正常，再重新选择凯立德的安装目录！";
const std::string kHd = "凯立德是2011秋季版或以后的高清版本(参考) 约";

// What a survey shows: the one message (empty for none), and the size and
// whether the transit row is enabled once accepted.
struct Shown {
  std::string told{};
  std::string label8{};
  bool poiRow = false;
  bool transitRow = false;
  friend bool operator==(const Shown&, const Shown&) = default;
};
void PrintTo(const Shown& s, std::ostream* os) {
  *os << "told \"" << s.told << "\", Label8 \"" << s.label8 << "\", rows "
      << s.poiRow << s.transitRow;
}

Shown surveyWith(const InstallFixture& install, const Fault& f) {
  testing::Surveyed app(faultyFileSystem());
  app.start();
  fault = f;
  armed = true;
  app.survey(install.mapDir());
  armed = false;
  ui::Form1& form = app.form();
  Shown shown;
  shown.poiRow = form.Check1[0].enabled();
  shown.transitRow = form.Check4[0].enabled();
  if (!app.desktop.messages.empty()) {
    shown.told = app.desktop.messages.back().text;
    EXPECT_EQ(app.desktop.messages.size(), 1u);
    EXPECT_EQ(app.desktop.messages.back().icon, platform::MessageIcon::Warning);
    EXPECT_FALSE(form.Command2.enabled());
  } else {
    shown.label8 = form.Label8.caption();
    EXPECT_TRUE(form.Command2.enabled());
  }
  return shown;
}

TEST(ReadFault, TheSurveyTakesOnlyNotThereForAbsence) {
  InstallFixture install(kCard);
  const std::string map = install.mapDir();
  ASSERT_EQ(fs::canonical(map).string(), map) << "the path must be as stored";
  const Shown whole{"", kHd + "3.00M", true, true};
  const Shown noTransit{"", kHd + "2.00M", true, false};
  const auto unreadable = [&](const std::string& what) {
    return Shown{kUnreadable + "\n" + what, "", false, false};
  };
  const struct {
    Fault fault;
    Shown shown;
  } cases[] = {
      // Not there, or refused on purpose: PT_DATA is absent.
      {{"lookup", map + "/PT_DATA", ENOENT}, noTransit},
      {{"lookup", map + "/PT_DATA", ELOOP}, noTransit},
      {{"lookup", map + "/PT_DATA", ENOTDIR}, noTransit},
      // A file gone between the listing and its status: absent.
      {{"stat", map + "/PT_DATA/PT010000.CLD", ENOENT}, noTransit},
      // Everything else is said, and names what could not be read.
      {{"lookup", map, EIO}, unreadable(map)},
      {{"lookup", map + "/PT_DATA", EACCES}, unreadable(map + "/PT_DATA")},
      {{"lookup", map + "/PT_DATA", EIO}, unreadable(map + "/PT_DATA")},
      {{"lookup", map + "/PT_DATA", EMFILE}, unreadable(map + "/PT_DATA")},
      {{"lookup", map + "/PT_DATA", ENOMEM}, unreadable(map + "/PT_DATA")},
      {{"lookup", map + "/OTHER", ENOTCONN}, unreadable(map + "/OTHER")},
      {{"listing", map, EIO}, unreadable(map)},
      {{"listing", map + "/POI_DATA", EIO}, unreadable(map + "/POI_DATA")},
      {{"listing", map + "/OTHER", EIO}, unreadable(map + "/OTHER")},
      {{"stat", map + "/POI_DATA/POI01.CLD", EIO},
       unreadable(map + "/POI_DATA/POI01.CLD")},
      {{"stat", map + "/OTHER/big.bin", EACCES},
       unreadable(map + "/OTHER/big.bin")},
      // A failure of no call the survey makes changes nothing.
      {{"copy source", map + "/NaviParamsFile/AddrParams.cld", EIO}, whole},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fault.call) + " " + c.fault.path + ": " +
                 std::strerror(c.fault.error));
    EXPECT_EQ(surveyWith(install, c.fault), c.shown);
  }
}

// The same install, surveyed whole; then the run, with the transit data and
// the address book ticked, meets the fault.
std::string runWith(const Fault& f) {
  InstallFixture install(kCard);
  auto fs = faultyFileSystem();
  testing::ReadyProgram program(install.mapDir(), fs.get());
  program.form().Check4[0].setValue(1);
  program.form().Check7.setValue(1);
  fault = f;
  fault.path = install.mapDir() + f.path;
  armed = true;
  program.run();
  armed = false;
  EXPECT_EQ(program.desktop.messages.size(), 1u);
  // The summary, with the backup directory's path taken out.
  std::string text = program.summary();
  const std::string backup = install.backupPath().string();
  if (const auto at = text.find(backup); at != std::string::npos) {
    text.replace(at, backup.size(), "B");
  }
  return text;
}

TEST(ReadFault, TheRunSaysWhatItCouldNotReadAndNeverASmallerCard) {
  const std::string sizeLeft = "减肥修改完成后约有";
  const std::string noSize = "减肥修改完成后的大小无法读取，";
  const std::string done = "减肥处理的文件已经移动到B目录下！";
  const std::string notCopied =
      "\n\n以下文件未能复制到备份目录：\nNaviParamsFile/AddrParams.cld";
  const std::string dirUnread =
      "\n\n以下目录无法读取，其中选中的文件仍在原处：\nPT_DATA/";
  const struct {
    Fault fault;  // its path relative to MapDir
    std::string summary;
  } cases[] = {
      // The copy's source directory: not there is no copy to make.
      {{"lookup", "/NaviParamsFile", ENOENT}, sizeLeft + "2.00M，" + done},
      // Opened for no other reason, the copy is named, and so is the size
      // the final walk could not read.
      {{"lookup", "/NaviParamsFile", EMFILE}, noSize + done + notCopied},
      {{"lookup", "/NaviParamsFile", EIO}, noSize + done + notCopied},
      {{"lookup", "/NaviParamsFile", ENOMEM}, noSize + done + notCopied},
      {{"lookup", "/NaviParamsFile", ENOTCONN}, noSize + done + notCopied},
      {{"lookup", "/NaviParamsFile", EACCES}, noSize + done + notCopied},
      // The copy's source itself.
      {{"copy source", "/NaviParamsFile/AddrParams.cld", EIO},
       sizeLeft + "2.00M，" + done + notCopied},
      // The transit directory, whose file is spelled otherwise than the
      // run asks for it: what it may still hold is named by its directory.
      {{"listing", "/PT_DATA", EIO}, noSize + done + dirUnread},
      {{"lookup", "/PT_DATA", EIO}, noSize + done + dirUnread},
      // The final walk alone.
      {{"listing", "/OTHER", EIO}, noSize + done},
      {{"lookup", "/OTHER", EMFILE}, noSize + done},
      {{"stat", "/POI_DATA/POI01.CLD", EIO}, noSize + done},
      {{"lookup", "/OTHER", ENOENT}, sizeLeft + "1.00M，" + done},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fault.call) + " " + c.fault.path + ": " +
                 std::strerror(c.fault.error));
    EXPECT_EQ(runWith(c.fault), c.summary);
  }
}

// For real: a data directory the user may not enter (root enters anything,
// so the survey runs as nobody) refuses the survey and is named.
TEST(ReadFault, ADirectoryTheUserMayNotEnterRefusesTheSurvey) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the tree to nobody";
  InstallFixture install(kCard);
  const auto hand = [](const fs::path& p) {
    return lchown(p.c_str(), testing::kUnprivilegedId,
                  testing::kUnprivilegedId) == 0;
  };
  ASSERT_TRUE(hand(install.parent()));
  for (const auto& e : fs::recursive_directory_iterator(install.parent())) {
    ASSERT_TRUE(hand(e.path())) << e.path();
  }
  const fs::path poiData = install.mapPath() / "POI_DATA";
  fs::permissions(poiData, fs::perms::none);
  const auto told = testing::runUnprivileged([&] {
    testing::Surveyed app;
    app.start();
    app.survey(install.mapDir());
    return app.desktop.messages.empty() ? std::string("nothing")
                                        : app.desktop.messages.back().text;
  });
  fs::permissions(poiData, fs::perms::owner_all);
  ASSERT_TRUE(told) << "could not survey as uid " << testing::kUnprivilegedId;
  EXPECT_EQ(*told, kUnreadable + "\n" + poiData.string());
}

}  // namespace
}  // namespace quorvel

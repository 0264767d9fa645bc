// The Windows cases: file attributes, directory links, drive roots and a
// second drive, Chinese names and long paths, through the Windows
// file-system services and the whole program.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/install_layout.h"
#include "platform/copy_temporary_name.h"
#include "platform/native_file_system.h"
#include "platform/path.h"
#include "platform/windows/handle.h"
#include "platform/windows/transfer.h"
#include "support/install_fixture.h"
#include "support/program_fixtures.h"
#include "support/survey_harness.h"
#include "support/windows/wine.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::contentOf;
using testing::dated;
using testing::dir;
using testing::Entry;
using testing::InstallFixture;
using testing::kGoodInstall;
using testing::listFiles;
using testing::ReadyProgram;
using testing::Surveyed;
using testing::TempDir;
using testing::u8path;
using testing::utf8;
using testing::withContent;

constexpr DWORD kMarks =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

DWORD attributesOf(const fs::path& path) {
  return GetFileAttributesW(path.c_str());
}

Entry marked(Entry e, DWORD attribute) {
  e.readOnly = attribute == FILE_ATTRIBUTE_READONLY;
  e.hidden = attribute == FILE_ATTRIBUTE_HIDDEN;
  e.system = attribute == FILE_ATTRIBUTE_SYSTEM;
  return e;
}

// Each attribute on each kind of file the tool reads, moves or copies: only
// hidden and system keep a file from being found; every file is moved as a
// normal one, and the address book is copied whatever its attributes.
TEST(WindowsAttributes, DecidePresenceButNeverMovesOrTheCopy) {
  const struct {
    const char* name;
    DWORD attribute;
    bool present;
  } cases[] = {
      {"read-only", FILE_ATTRIBUTE_READONLY, true},
      {"hidden", FILE_ATTRIBUTE_HIDDEN, false},
      {"system", FILE_ATTRIBUTE_SYSTEM, false},
  };
  const std::string book = platform::relativeName(
      {catalogue::kNaviParamsDir, catalogue::kAddressBookFile});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InstallFixture install(
        {marked(withContent("NaviOne.dll", "marker"), c.attribute),
         marked(withContent("RES_800X480", "res"), c.attribute),
         marked(withContent("NAVIIMG01.CLD", "image"), c.attribute),
         marked(withContent("NaviParamsFile/AddrParams.cld", "book"),
                c.attribute)});
    auto fs = platform::makeNativeFileSystem();
    const std::string map = install.mapDir();
    EXPECT_EQ(fs->isOrdinaryFile(map, "NaviOne.dll"), c.present);
    EXPECT_EQ(fs->hasEntryWithPrefix(map, "RES_"), c.present);
    EXPECT_EQ(fs->isOrdinaryFile(map, "NAVIIMG01.CLD"), c.present);
    // The size counts every file.
    EXPECT_EQ(fs->treeSize(map), 6u + 3u + 5u + 4u);

    ReadyProgram program(map);
    program.form().Check2[0].setValue(1);
    program.form().Check7.setValue(1);
    program.run();
    const fs::path image = install.backupPath() / "NAVIIMG01.CLD";
    EXPECT_EQ(contentOf(image), "image");
    EXPECT_EQ(attributesOf(image) & kMarks, 0u) << attributesOf(image);
    EXPECT_EQ(contentOf(install.backupPath() / u8path(book)), "book");
    EXPECT_EQ(contentOf(install.mapPath() / u8path(book)), "book");
    EXPECT_EQ(attributesOf(install.mapPath() / u8path(book)) & kMarks,
              c.attribute);
    EXPECT_EQ(program.summary().find("未能移到备份目录"), std::string::npos)
        << program.summary();
  }
}

// A directory link inside the install directory is never followed; the
// chosen directory itself may be one, and is taken as given.
TEST(WindowsLinks, FollowedOnlyAsTheChosenDirectory) {
  TempDir root;
  testing::build(root.path() / "outside", {withContent("POI01.CLD", "poi")});
  testing::build(root.path() / "NaviOne",
                 {dated("NaviOne.dll", "2011-10-20 10:00"),
                  withContent("NAVIIMG01.CLD", "image")});
  testing::build(root.path() / "NaviOne",
                 {testing::symlink("POI_DATA", utf8(root.path() / "outside"))});
  testing::build(root.path(),
                 {testing::symlink("Chosen", utf8(root.path() / "NaviOne"))});
  const DWORD link = attributesOf(root.path() / "Chosen");
  ASSERT_NE(link, INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(link & FILE_ATTRIBUTE_REPARSE_POINT) << link;

  const std::string chosen = utf8(root.path() / "Chosen");
  Surveyed app;
  app.start();
  app.survey(chosen);
  EXPECT_TRUE(app.desktop.messages.empty())
      << app.desktop.messages.front().text;
  EXPECT_EQ(app.form().Label3.caption(), chosen);
  // 6 + 5 bytes: nothing through POI_DATA.
  EXPECT_EQ(app.form().Label8.caption(),
            "凯立德是2011秋季版或以后的高清版本(参考) 约0.00M");
  EXPECT_FALSE(app.form().Check1[0].enabled());
  EXPECT_TRUE(app.form().Check2[0].enabled());

  app.form().Check1[0].setValue(1);
  app.form().Check2[0].setValue(1);
  app.form().Command2.click();
  const fs::path backup = root.path() / u8path(catalogue::kBackupDirName);
  EXPECT_EQ(listFiles(backup), std::vector<std::string>{"NAVIIMG01.CLD"});
  EXPECT_EQ(contentOf(root.path() / "outside" / "POI01.CLD"), "poi");
}

TEST(WindowsLinks, LinkToAFileIsNeitherFoundNorMoved) {
  const std::vector<Entry> entries = {
      withContent("real.cld", "real"),
      testing::symlink("NAVIIMG01.CLD", "real.cld")};
  if (const std::string why = testing::linkGap(entries); !why.empty()) {
    GTEST_SKIP() << why;
  }
  InstallFixture install(entries);
  auto fs = platform::makeNativeFileSystem();
  EXPECT_FALSE(fs->isOrdinaryFile(install.mapDir(), "NAVIIMG01.CLD"));
  ReadyProgram program(install.mapDir());
  program.form().Check2[0].setValue(1);
  program.run();
  EXPECT_TRUE(listFiles(install.backupPath()).empty());
}

// The root of a drive ends the program; an install directory on a second
// drive is surveyed and slimmed there, its backup beside it on that drive.
TEST(WindowsDrives, RootEndsTheProgramAndASecondDriveIsSlimmed) {
  testing::MappedDrive drive;
  if (!drive.whyNot().empty()) GTEST_SKIP() << drive.whyNot();
  const fs::path root = u8path(drive.root());
  testing::build(root, kGoodInstall);
  testing::build(root / "NaviOne", kGoodInstall);

  Surveyed atRoot;
  atRoot.start();
  atRoot.survey(drive.root());
  EXPECT_EQ(atRoot.desktop.messages,
            std::vector<testing::RecordedMessage>{
                testing::plain(testing::kRootDirectory)});
  EXPECT_EQ(atRoot.desktop.endCount, 1);

  const std::string mapDir = drive.root() + "NaviOne";
  Surveyed app;
  app.start();
  app.survey(mapDir);
  EXPECT_TRUE(app.desktop.messages.empty());
  app.form().Check1[0].setValue(1);
  app.form().Command2.click();
  ASSERT_EQ(app.desktop.messages.size(), 1u);
  EXPECT_TRUE(app.desktop.messages[0].text.starts_with("减肥修改完成后约有"))
      << app.desktop.messages[0].text;
  EXPECT_EQ(
      listFiles(root / u8path(catalogue::kBackupDirName)),
      (std::vector<std::string>{"POI_DATA/POI01.cld", "PT_DATA/pt010000.cld"}));
  EXPECT_EQ(app.desktop.endCount, 0);
}

// Chinese names all the way: the folders above the install directory, the
// backup directory, and the messages that name them.
TEST(WindowsNames, ChineseFoldersAreSurveyedAndSlimmed) {
  InstallFixture install(kGoodInstall, "导航卡/凯立德");
  const std::string mapDir = install.mapDir();
  ASSERT_NE(mapDir.find("导航卡\\凯立德"), std::string::npos) << mapDir;
  Surveyed app;
  app.start(mapDir);
  ASSERT_TRUE(app.form().Check20.enabled());
  app.form().Check20.click();
  app.form().Command1.click();
  EXPECT_TRUE(app.desktop.messages.empty());
  EXPECT_EQ(app.form().Label3.caption(), mapDir);
  app.form().Check1[0].setValue(1);
  app.form().Command2.click();
  const fs::path backup =
      install.mapPath().parent_path() / u8path(catalogue::kBackupDirName);
  EXPECT_EQ(
      listFiles(backup),
      (std::vector<std::string>{"POI_DATA/POI01.cld", "PT_DATA/pt010000.cld"}));
  ASSERT_EQ(app.desktop.messages.size(), 1u);
  EXPECT_NE(app.desktop.messages[0].text.find(utf8(backup)), std::string::npos);
}

// A program started through an 8.3 name (C:\NAVI~1\NaviOne) shows the
// install directory and the backup as the user named the folders.
TEST(WindowsNames, ShortNamesAreShownInTheirLongForm) {
  InstallFixture install(kGoodInstall, "Navigation Card Folder/NaviOne");
  const fs::path folder = install.mapPath().parent_path();
  std::wstring shortFolder(32768, L'\0');
  shortFolder.resize(GetShortPathNameW(folder.c_str(), shortFolder.data(),
                                       static_cast<DWORD>(shortFolder.size())));
  if (shortFolder.empty() || shortFolder == folder.wstring()) {
    GTEST_SKIP() << "this volume gives no short name";
  }
  Surveyed app;
  app.start(utf8(fs::path(shortFolder) / "NaviOne"));
  app.form().Check20.click();
  app.form().Command1.click();
  ASSERT_TRUE(app.desktop.messages.empty())
      << app.desktop.messages.front().text;
  EXPECT_EQ(app.form().Label3.caption(), install.mapDir());
  app.form().Command2.click();
  EXPECT_EQ(app.form().Label6.caption(),
            utf8(folder / u8path(catalogue::kBackupDirName)));
  EXPECT_NE(app.desktop.messages.back().text.find(
                utf8(folder / u8path(catalogue::kBackupDirName))),
            std::string::npos);
}

// dir in the \\?\ form.
std::wstring exact(const fs::path& dir) {
  std::wstring path = L"\\\\?\\";
  path += dir.wstring();
  return path;
}

bool finalPathKnown(const fs::path& dir) {
  const platform::FileHandle h(
      CreateFileW(exact(dir).c_str(), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h) return false;
  std::wstring final(32768, L'\0');
  const DWORD n = GetFinalPathNameByHandleW(h.get(), final.data(),
                                            static_cast<DWORD>(final.size()),
                                            FILE_NAME_NORMALIZED);
  return n > 0 && n < final.size();
}

// The entries of dir, read through the \\?\ form: std::filesystem stops at
// MAX_PATH.
std::vector<std::wstring> entriesOf(const fs::path& dir) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  const std::wstring pattern = exact(dir) + L"\\*";
  const platform::FindHandle h(FindFirstFileW(pattern.c_str(), &entry));
  if (!h) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(h.get(), &entry));
  return names;
}

// An address book deep below long folder names, with the backup of an
// earlier run beside it: the paths, the temporary copy's among them, go
// beyond MAX_PATH, which the \\?\ form lifts. The copy is made, and no
// temporary file is left.
TEST(WindowsPaths, AddressBookCopyBeyondMaxPathIsMade) {
  std::string skipped;
  for (std::size_t length : {200u, 215u, 230u, 260u, 300u, 400u}) {
    SCOPED_TRACE(length);
    InstallFixture install(
        {withContent("NaviParamsFile/AddrParams.cld", "book")},
        std::string(length / 2, 'L') + "/" + std::string(length / 2, 'M') +
            "/NaviOne");
    const fs::path backup =
        install.mapPath().parent_path() / u8path(catalogue::kBackupDirName);
    testing::build(backup, {dir("NaviParamsFile")});
    const fs::path into = backup / "NaviParamsFile";
    if (attributesOf(into) == INVALID_FILE_ATTRIBUTES) {
      GTEST_SKIP() << "this system makes no directory of " << utf8(into).size()
                   << " characters";
    }
    ReadyProgram program(install.mapDir());
    program.form().Check7.setValue(1);
    if (testing::underWine() && !finalPathKnown(install.mapPath())) {
      // Where the backup lies cannot be told: nothing is copied, and the
      // run says so in one sentence.
      program.run();
      EXPECT_EQ(program.summary(),
                "无法确认备份目录位于地图目录之外，没有移动任何文件！");
      EXPECT_TRUE(entriesOf(into).empty());
      skipped += ' ';
      skipped += std::to_string(length);
      continue;
    }
    program.run();
    EXPECT_EQ(contentOf(install.mapPath() / "NaviParamsFile/AddrParams.cld"),
              "book");
    EXPECT_EQ(entriesOf(into), std::vector<std::wstring>{L"AddrParams.cld"});
    EXPECT_EQ(contentOf(fs::path(exact(into)) / "AddrParams.cld"), "book");
    EXPECT_EQ(program.summary().find("以下文件"), std::string::npos)
        << program.summary();
  }
  if (!skipped.empty()) {
    GTEST_SKIP() << "Wine gives no final path (GetFinalPathNameByHandleW) "
                    "beyond MAX_PATH, where Windows does, so the run, which "
                    "checks where the backup lies by it, copies nothing and "
                    "says why; lengths:"
                 << skipped;
  }
}

// An install directory whose parent takes 259 characters, the most MAX_PATH
// leaves a folder: the backup directory's path goes beyond it. Made by the
// run, the backup lies where its parent does, so the run moves there. One
// there before whose place cannot be told (under Wine, which gives no final
// path beyond MAX_PATH) is refused before anything is made in it.
TEST(WindowsPaths, BackupBesideAParentAtThePathLimit) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "an earlier backup directory" : "none before");
    TempDir root;
    const std::size_t base = root.str().size() + 1;
    ASSERT_LT(base, 250u);
    const fs::path parent =
        (root.path() / std::string(259 - base, 'P')).make_preferred();
    ASSERT_EQ(utf8(parent).size(), 259u);
    testing::build(parent / "NaviOne", kGoodInstall);
    const fs::path backup = parent / u8path(catalogue::kBackupDirName);
    if (earlier) {
      ASSERT_TRUE(CreateDirectoryW(exact(backup).c_str(), nullptr));
    }
    ReadyProgram program(utf8(parent / "NaviOne"));
    program.form().Check1[0].setValue(1);
    program.run();
    if (earlier && !finalPathKnown(backup)) {
      EXPECT_EQ(program.summary(),
                "无法确认备份目录位于地图目录之外，没有移动任何文件！");
      EXPECT_TRUE(entriesOf(backup).empty());
      EXPECT_EQ(entriesOf(parent / "NaviOne" / "POI_DATA"),
                std::vector<std::wstring>{L"POI01.CLD"});
    } else {
      EXPECT_EQ(entriesOf(backup / "POI_DATA"),
                std::vector<std::wstring>{L"POI01.cld"});
      EXPECT_TRUE(program.summary().starts_with("减肥修改完成后约有"))
          << program.summary();
    }
  }
}

// CopyFileW gives a copy the source's attributes: a read-only address book
// left a read-only copy, and Windows lets no later copy replace a read-only
// file (Wine does). The earlier copy is seen as the replacing rename meets
// it, so the check holds under Wine too: normal by then, and the new copy
// normal as well.
TEST(WindowsPaths, ReadOnlyEarlierCopyIsMadeNormalBeforeItIsReplaced) {
  Entry book = withContent("NaviParamsFile/AddrParams.cld", "new");
  book.readOnly = true;
  InstallFixture install({book});
  Entry earlier = withContent("NaviParamsFile/AddrParams.cld", "old");
  earlier.readOnly = true;
  testing::build(install.backupPath(), {earlier});
  const fs::path copy = install.backupPath() / "NaviParamsFile/AddrParams.cld";
  ASSERT_TRUE(attributesOf(copy) & FILE_ATTRIBUTE_READONLY);

  std::vector<DWORD> seen;
  struct Hook {
    explicit Hook(std::vector<DWORD>& into) {
      platform::setBeforeReplacingHook([&into](const std::wstring& to) {
        into.push_back(GetFileAttributesW(to.c_str()));
      });
    }
    ~Hook() { platform::setBeforeReplacingHook(nullptr); }
  } hook(seen);
  auto fs = platform::makeNativeFileSystem();
  EXPECT_EQ(fs->copyReplacing(
                install.mapDir(), utf8(install.backupPath()),
                platform::relativeName({"NaviParamsFile", "AddrParams.cld"})),
            platform::CopyResult::Copied);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0] & kMarks, 0u) << seen[0];
  EXPECT_EQ(contentOf(copy), "new");
  EXPECT_EQ(attributesOf(copy) & kMarks, 0u) << attributesOf(copy);
  EXPECT_TRUE(
      attributesOf(install.mapPath() / "NaviParamsFile/AddrParams.cld") &
      FILE_ATTRIBUTE_READONLY);
}

// What a copy cut short left beside the address book goes with the next
// copy, read-only or hidden as the card may have it; nothing else does: not
// a file that only looks like one, not a hard link of a copy's own name, not
// one elsewhere, not a file outside that a link of a copy's own name leads
// to (Windows shows the link as a reparse point, Wine as the file itself).
TEST(WindowsPaths, LeftTemporariesGoWithTheNextCopy) {
  InstallFixture install(
      {withContent("NaviParamsFile/AddrParams.cld", "book")});
  const std::string left = platform::temporaryName(0x0badc0de);
  const std::string hiddenLeft = platform::temporaryName(0x0000abcd);
  const std::string linked = platform::temporaryName(0x1badc0de);
  const std::string elsewhere = platform::temporaryName(0x12345678);
  Entry readOnly = withContent("NaviParamsFile/" + left, "half");
  readOnly.readOnly = true;
  Entry hidden = withContent("NaviParamsFile/" + hiddenLeft, "half");
  hidden.hidden = true;
  testing::build(install.backupPath(),
                 {readOnly, hidden,
                  withContent("NaviParamsFile/.quorvel-0badc0d.tmp", "theirs"),
                  withContent("NaviParamsFile/.quorvel-notmine!.tmp", "theirs"),
                  dir("NaviParamsFile/" + platform::temporaryName(0x11111111)),
                  withContent(elsewhere, "elsewhere")});
  testing::TempDir outside;
  testing::build(outside.path(), {withContent("kept", "mine")});
  ASSERT_TRUE(CreateHardLinkW(
      (install.backupPath() / "NaviParamsFile" / testing::u8path(linked))
          .c_str(),
      (outside.path() / "kept").c_str(), nullptr));
  Entry secret = withContent("secret", "theirs");
  secret.readOnly = true;
  testing::build(outside.path(), {secret});
  const std::string pointer = platform::temporaryName(0x2badc0de);
  const fs::path pointerPath =
      install.backupPath() / "NaviParamsFile" / testing::u8path(pointer);
  const bool pointed =
      testing::underWine()
          ? testing::makeUnixLink(testing::unixPath(outside.path() / "secret"),
                                  pointerPath)
          : CreateSymbolicLinkW(pointerPath.c_str(),
                                (outside.path() / "secret").c_str(), 0) != 0;
  ReadyProgram program(install.mapDir());
  program.form().Check7.setValue(1);
  program.run();
  EXPECT_EQ(contentOf(outside.path() / "secret"), "theirs");
  EXPECT_TRUE(attributesOf(outside.path() / "secret") &
              FILE_ATTRIBUTE_READONLY);
  auto stayed = testing::filesWithContent(install.backupPath());
  std::erase_if(stayed, [&](const auto& entry) {
    return entry.first == "NaviParamsFile/" + pointer;
  });
  EXPECT_EQ(stayed, (std::vector<std::pair<std::string, std::string>>{
                        {elsewhere, "elsewhere"},
                        {"NaviParamsFile/.quorvel-0badc0d.tmp", "theirs"},
                        {"NaviParamsFile/" + linked, "mine"},
                        {"NaviParamsFile/.quorvel-notmine!.tmp", "theirs"},
                        {"NaviParamsFile/AddrParams.cld", "book"}}));
  EXPECT_TRUE(fs::is_directory(install.backupPath() / "NaviParamsFile" /
                               platform::temporaryName(0x11111111)));
  EXPECT_EQ(contentOf(outside.path() / "kept"), "mine");
  if (!pointed) GTEST_SKIP() << "no symbolic link can be made here";
}

}  // namespace
}  // namespace quorvel

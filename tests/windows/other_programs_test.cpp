// What other programs do to the install folder between the clicks: hold it
// or a folder in it without sharing, or delete it while Quorvel holds it.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/install_layout.h"
#include "platform/native_file_system.h"
#include "platform/path.h"
#include "platform/windows/handle.h"
#include "support/install_fixture.h"
#include "support/program_fixtures.h"
#include "support/survey_harness.h"
#include "support/windows/wine.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::InstallFixture;
using testing::kGoodInstall;
using testing::Surveyed;
using testing::u8path;
using testing::utf8;

constexpr const char* kInUse =
    "无法读取地图目录：它正被其他程序使用！请关闭使用它的程序，再重新选择凯立德"
    "的安装目录！";
constexpr const char* kChanged =
    "地图目录在选择之后已被更改或移走！请重新选择凯立德的安装目录，再执行减肥"
    "！";

// dir opened as another program may open it: for reading, sharing nothing.
platform::FileHandle openWithoutSharing(const fs::path& dir) {
  return platform::FileHandle(CreateFileW(dir.c_str(), GENERIC_READ, 0, nullptr,
                                          OPEN_EXISTING,
                                          FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// The install folder, or a folder in it the size walk lists, held by
// another program that shares nothing: the survey cannot read it and says
// another program is using it, never a smaller card or a card at fault.
// The file system names the folder it could not read.
TEST(OtherPrograms, AFolderHeldWithoutSharingIsSaidToBeInUse) {
  for (const char* held : {"", "POI_DATA"}) {
    SCOPED_TRACE(std::string("held: '") + held + "'");
    InstallFixture install(kGoodInstall);
    const fs::path folder =
        *held ? install.mapPath() / held : install.mapPath();
    const platform::FileHandle other = openWithoutSharing(folder);
    ASSERT_TRUE(other) << GetLastError();

    auto native = platform::makeNativeFileSystem();
    {
      platform::ListingCacheScope cache(*native);
      EXPECT_EQ(native->treeSize(install.mapDir()), std::nullopt);
      EXPECT_TRUE(native->lookupFailed());
      EXPECT_TRUE(native->failedLookupInUse());
      EXPECT_EQ(native->failedLookupPath(), utf8(folder));
    }

    Surveyed app;
    app.start();
    app.survey(install.mapDir());
    EXPECT_EQ(app.desktop.messages,
              std::vector<testing::RecordedMessage>{testing::warning(
                  (std::string(kInUse) + "\n" + utf8(folder)).c_str())});
    testing::expectReset(app.form());
  }
}

// What is not there stays absent, and says nothing of a failure: a missing
// file, a missing folder, a level that is a file.
TEST(OtherPrograms, WhatIsNotThereIsNoFailure) {
  InstallFixture install(kGoodInstall);
  auto native = platform::makeNativeFileSystem();
  platform::ListingCacheScope cache(*native);
  for (const char* relative :
       {"POI_DATA\\POI02.CLD", "MISSING\\POI01.CLD", "NaviOne.dll\\x"}) {
    EXPECT_FALSE(native->isOrdinaryFile(install.mapDir(), relative))
        << relative;
    EXPECT_EQ(native->modifiedDate(install.mapDir(), relative), std::nullopt)
        << relative;
  }
  EXPECT_FALSE(native->hasEntryWithPrefix(install.mapDir(), "RES_"));
  EXPECT_FALSE(native->lookupFailed());
  EXPECT_EQ(native->failedLookupPath(), std::nullopt);
}

// Whether the system says h's file is being deleted.
bool deletionPending(const platform::FileHandle& h) {
  FILE_STANDARD_INFO info{};
  return GetFileInformationByHandleEx(h.get(), FileStandardInfo, &info,
                                      sizeof info) &&
         info.DeletePending;
}

// Another program deletes the surveyed folder (emptied first) while the
// survey holds it. On FAT and exFAT the folder stays until the hold ends,
// its path still leading to it: the run moves nothing, makes no backup
// folder and says the folder changed; then it lets go, and the folder is
// gone.
TEST(OtherPrograms, AHeldFolderDeletedBeforeTheRunIsChanged) {
  InstallFixture install(kGoodInstall);
  Surveyed app;
  app.start();
  app.survey(install.mapDir());
  ASSERT_TRUE(app.form().Command2.enabled()) << app.form().Label3.caption();
  app.form().Check1[0].setValue(1);
  // The test's own look at the folder, as the hold's, sharing everything.
  const platform::FileHandle look(
      CreateFileW(install.mapPath().c_str(), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  ASSERT_TRUE(look);

  for (const std::string& file : testing::listFiles(install.mapPath())) {
    ASSERT_TRUE(fs::remove(install.mapPath() / u8path(file))) << file;
  }
  for (const char* dir : {"POI_DATA", "PT_DATA"}) {
    ASSERT_TRUE(RemoveDirectoryW((install.mapPath() / dir).c_str()));
  }
  ASSERT_TRUE(RemoveDirectoryW(install.mapPath().c_str())) << GetLastError();
  if (GetFileAttributesW(install.mapPath().c_str()) ==
      INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "this file system removes a held folder at once (NTFS): "
                    "its path then leads nowhere, as a renamed one's does";
  }
  if (!deletionPending(look)) {
    GTEST_SKIP() << "this system keeps the deleted folder while it is held "
                    "but does not say it is being deleted (Wine leaves "
                    "FileStandardInfo's DeletePending false, where Windows "
                    "sets it), so no run can tell it from one left alone";
  }

  app.desktop.messages.clear();
  app.form().Command2.click();
  EXPECT_EQ(app.desktop.messages,
            std::vector<testing::RecordedMessage>{testing::warning(kChanged)});
  EXPECT_FALSE(fs::exists(fs::path(install.parent()) /
                          u8path(catalogue::kBackupDirName)));
  EXPECT_TRUE(app.desktop.openedUrls.empty());
}

}  // namespace
}  // namespace quorvel

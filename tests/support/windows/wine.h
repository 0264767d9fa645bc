// Tests built for Windows run under Wine, which differs from Windows in a few
// known ways. Tests that meet one skip and say why; these find out.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "support/install_fixture.h"

namespace quorvel::testing {

bool underWine();

// The Unix path of a Windows path (Wine only).
std::string unixPath(const std::filesystem::path& path);

// Makes a Unix symbolic link (Wine only) and waits until the Windows side
// sees it; a link to nothing never shows under Wine.
bool makeUnixLink(const std::string& target, const std::filesystem::path& link);
// The same with the link's Unix path given, seen on the Windows side as
// seenAs (a drive letter's link in the prefix, seen as its root).
bool makeUnixLink(const std::string& target, const std::string& unixLink,
                  const std::filesystem::path& seenAs);

// Removes a Unix link made so (Wine only) and waits until the Windows side
// no longer sees it: Wine's DeleteFileW refuses a link to a directory.
bool removeUnixLink(const std::string& unixLink,
                    const std::filesystem::path& seenAs);

// A free drive letter mapped to a directory of its own, or to the Unix
// directory given, for the object's life (Wine keeps its drives as links in
// the prefix's dosdevices). Wine only.
class MappedDrive {
 public:
  explicit MappedDrive(const std::string& unixTarget = {});
  ~MappedDrive();
  MappedDrive(const MappedDrive&) = delete;
  MappedDrive& operator=(const MappedDrive&) = delete;
  const std::string& whyNot() const { return why_; }
  // "X:\\".
  std::string root() const { return std::string(1, letter_) + ":\\"; }

 private:
  TempDir dir_;
  char letter_ = 0;
  std::string link_;  // the letter's link in the prefix, by its Unix path
  std::filesystem::path device_;
  std::string why_;
};

// A network share \\quorvel\cardNNNN onto a directory of its own for the
// object's life (Wine reaches \\server\share through the prefix's
// dosdevices/unc/server/share). Wine only.
class WineShare {
 public:
  WineShare();
  ~WineShare();
  WineShare(const WineShare&) = delete;
  WineShare& operator=(const WineShare&) = delete;
  const std::string& whyNot() const { return why_; }
  // "\\\\quorvel\\cardNNNN", without a trailing separator.
  const std::string& root() const { return root_; }
  // The directory the share shows, by its local path.
  const std::filesystem::path& local() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::string root_;
  std::string link_;  // the share's link in the prefix, by its Unix path
  std::filesystem::path device_;
  std::string why_;
};

// The process's working directory set for the object's life: Explorer
// starts a program in its own folder.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& dir);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::wstring old_;
};

}  // namespace quorvel::testing

namespace quorvel::testing {

// Runs a shell script on the Unix side (Wine only) and waits, at most
// seconds, until the Windows side sees seenAs, which the script makes last.
bool runUnixScript(const std::string& script,
                   const std::filesystem::path& seenAs, int seconds = 5);

}  // namespace quorvel::testing

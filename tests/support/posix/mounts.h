#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/install_fixture.h"

namespace quorvel::testing {

// Runs a program (searched on PATH) and waits. Returns its exit status, or -1
// when it could not run or was killed; its output goes to *output.
int runProgram(const std::vector<std::string>& argv,
               std::string* output = nullptr);

// How long a test may keep a card of a FUSE daemon; a card test takes
// seconds. Past it the daemon is killed and the card unmounted lazily: a
// daemon that spins leaves the test in a wait that no signal to the test
// ends, so only ending the daemon lets the test, and the run, go on.
inline constexpr std::chrono::seconds kCardTimeLimit{120};

// A file system mounted on a fresh directory of its own (so tests can run in
// parallel) for the life of the object, and unmounted when it goes, also
// when the test fails. When it cannot be had, mounted() is false and whyNot()
// says why, for the test to skip with:
//   if (!card.mounted()) GTEST_SKIP() << card.whyNot();
class ScopedMount {
 public:
  ScopedMount(const ScopedMount&) = delete;
  ScopedMount& operator=(const ScopedMount&) = delete;
  ~ScopedMount();

  bool mounted() const { return mounted_; }
  const std::string& whyNot() const { return whyNot_; }
  std::string dir() const { return (scratch_.path() / "mnt").string(); }
  // The FUSE daemon serving the card, or 0 for a mount of the kernel's own.
  pid_t daemon() const { return daemon_; }

 protected:
  ScopedMount();
  std::string scratchPath(const char* name) const {
    return (scratch_.path() / name).string();
  }
  // Runs a step of the set-up; on failure records why and returns false.
  bool run(const std::vector<std::string>& argv, std::string* output = nullptr);
  void fail(std::string why);
  // Undone in reverse order when the object goes.
  void onTeardown(std::function<void()> undo) {
    undo_.push_back(std::move(undo));
  }
  void succeed() { mounted_ = true; }
  // Runs argv, a FUSE daemon that mounts on dir() and goes into the
  // background; finds it by the directory it serves, and watches it for
  // timeLimit. On the way out the card is unmounted and the daemon ended by
  // its process id. False, with why, when nothing was mounted.
  bool mountByDaemon(const std::vector<std::string>& argv,
                     std::chrono::seconds timeLimit);

 private:
  void endDaemon();

  TempDir scratch_;
  std::vector<std::function<void()>> undo_;
  bool mounted_ = false;
  std::string whyNot_;
  pid_t daemon_ = 0;
  std::mutex watchMutex_;
  std::condition_variable watchEnd_;
  bool watchEnded_ = false;
  std::thread watch_;
};

// A tmpfs of the given size ("64k" makes a full card).
class Tmpfs : public ScopedMount {
 public:
  explicit Tmpfs(const std::string& size);
};

// A 64 MiB exFAT card image on a loop device, through exfat-fuse:
// case-insensitive, refuses RENAME_NOREPLACE and hard links.
class ExfatCard : public ScopedMount {
 public:
  explicit ExfatCard(std::chrono::seconds timeLimit = kCardTimeLimit);
};

// A 64 MiB FAT32 card image through fusefat: case-insensitive, no hard
// links, no directory with a non-ASCII name.
class Fat32Card : public ScopedMount {
 public:
  explicit Fat32Card(std::chrono::seconds timeLimit = kCardTimeLimit);
};

// source seen read-only: a write-protected card, which root obeys too.
class ReadOnlyBind : public ScopedMount {
 public:
  explicit ReadOnlyBind(const std::string& source);
};

}  // namespace quorvel::testing

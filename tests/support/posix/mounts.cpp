#include "support/posix/mounts.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace quorvel::testing {
namespace {

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

bool makeImage(const std::string& path, off_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const bool ok = ftruncate(fd, size) == 0;
  return close(fd) == 0 && ok;
}

// True when dir is a mount point of its own.
bool isMountPoint(const std::string& dir) {
  struct stat self {};
  struct stat parent {};
  return stat(dir.c_str(), &self) == 0 &&
         stat((dir + "/..").c_str(), &parent) == 0 &&
         self.st_dev != parent.st_dev;
}

// Unmounts a FUSE file system, waiting out a daemon that is still busy.
void fuseUnmount(const std::string& dir) {
  for (int attempt = 0; attempt < 50 && isMountPoint(dir); ++attempt) {
    if (runProgram({"fusermount", "-u", dir}) == 0) return;
    if (umount2(dir.c_str(), 0) == 0) return;
    usleep(100 * 1000);
  }
  if (isMountPoint(dir)) umount2(dir.c_str(), MNT_DETACH);
}

// The process, other than this one, whose command line ends in dir: the
// FUSE daemon a mount command left serving it (dir is a fresh directory of
// this test's own).
pid_t processServing(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (const fs::directory_entry& entry :
       fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file(entry.path() / "cmdline", std::ios::binary);
    const std::string cmdline{std::istreambuf_iterator<char>(file), {}};
    const std::string last = std::string(1, '\0') + dir + '\0';
    if (cmdline.size() >= last.size() &&
        cmdline.compare(cmdline.size() - last.size(), last.size(), last) == 0) {
      const pid_t pid = static_cast<pid_t>(std::stol(name));
      if (pid != getpid()) return pid;
    }
  }
  return 0;
}

// True while pid runs; a zombie has ended. The daemon is not this process's
// child, so it is watched through /proc, not waited for.
bool running(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(file, stat);
  const std::size_t end = stat.rfind(')');
  return end != std::string::npos && end + 2 < stat.size() &&
         stat[end + 2] != 'Z' && stat[end + 2] != 'X';
}

}  // namespace

int runProgram(const std::vector<std::string>& argv, std::string* output) {
  // Output goes to a memory file, not a pipe: a daemon that forks off keeps
  // its standard output open long after the program itself has ended.
  const int out = memfd_create("quorvel-output", MFD_CLOEXEC);
  if (out < 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, out, 2);
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned =
      posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  const bool waited = spawned == 0 && waitpid(pid, &status, 0) == pid;
  std::string text;
  if (spawned != 0) {
    text = argv[0] + ": " + std::strerror(spawned);
  } else {
    char buffer[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(out, buffer, sizeof buffer, at)) > 0;
         at += n) {
      text.append(buffer, std::size_t(n));
    }
  }
  close(out);
  if (output) *output = trimmed(text);
  return waited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ScopedMount::ScopedMount() {
  std::filesystem::create_directory(scratch_.path() / "mnt");
}

ScopedMount::~ScopedMount() {
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
}

bool ScopedMount::run(const std::vector<std::string>& argv,
                      std::string* output) {
  std::string text;
  if (runProgram(argv, &text) == 0) {
    if (output) *output = text;
    return true;
  }
  fail(argv[0] + " failed: " + text);
  return false;
}

bool ScopedMount::mountByDaemon(const std::vector<std::string>& argv,
                                std::chrono::seconds timeLimit) {
  const bool started = run(argv);
  if (!isMountPoint(dir())) {
    if (started) fail(argv[0] + " did not mount the card");
    return false;
  }
  daemon_ = processServing(dir());
  // Undone in reverse: the card is unmounted first, the daemon ended after.
  onTeardown([this] { endDaemon(); });
  onTeardown([d = dir()] { fuseUnmount(d); });
  watch_ = std::thread([this, timeLimit, d = dir()] {
    std::unique_lock lock(watchMutex_);
    if (watchEnd_.wait_for(lock, timeLimit, [this] { return watchEnded_; })) {
      return;
    }
    std::fprintf(stderr,
                 "card %s: still in use after %llds, so its FUSE daemon "
                 "(pid %d) is killed and the card unmounted lazily\n",
                 d.c_str(), static_cast<long long>(timeLimit.count()),
                 static_cast<int>(daemon_));
    // Let go first, so whatever the daemon's end wakes finds no card.
    umount2(d.c_str(), MNT_DETACH);
    if (daemon_ > 0) kill(daemon_, SIGKILL);
  });
  return true;
}

void ScopedMount::endDaemon() {
  {
    std::lock_guard lock(watchMutex_);
    watchEnded_ = true;
  }
  watchEnd_.notify_all();
  if (watch_.joinable()) watch_.join();
  // Unmounted, a daemon ends by itself; one that does not is killed.
  for (int wait = 0; daemon_ > 0 && running(daemon_) && wait < 50; ++wait) {
    usleep(100 * 1000);
  }
  if (daemon_ > 0 && running(daemon_)) kill(daemon_, SIGKILL);
  if (isMountPoint(dir())) umount2(dir().c_str(), MNT_DETACH);
}

void ScopedMount::fail(std::string why) {
  whyNot_ = std::move(why);
  if (getuid() != 0) whyNot_ += " (the card tests need root)";
}

Tmpfs::Tmpfs(const std::string& size) {
  const std::string options = "size=" + size;
  if (mount("tmpfs", dir().c_str(), "tmpfs", 0, options.c_str()) != 0) {
    fail(std::string("cannot mount a tmpfs: ") + std::strerror(errno));
    return;
  }
  onTeardown([d = dir()] {
    if (umount2(d.c_str(), 0) != 0) umount2(d.c_str(), MNT_DETACH);
  });
  succeed();
}

ExfatCard::ExfatCard(std::chrono::seconds timeLimit) {
  const std::string image = scratchPath("card.img");
  if (!makeImage(image, 64 << 20)) {
    fail("cannot make the card image");
    return;
  }
  std::string loop;
  if (!run({"mkfs.exfat", image}) ||
      !run({"losetup", "-f", "--show", image}, &loop)) {
    return;
  }
  onTeardown([loop] { runProgram({"losetup", "-d", loop}); });
  if (mountByDaemon({"mount.exfat-fuse", loop, dir()}, timeLimit)) succeed();
}

Fat32Card::Fat32Card(std::chrono::seconds timeLimit) {
  const std::string image = scratchPath("card.img");
  if (!makeImage(image, 64 << 20)) {
    fail("cannot make the card image");
    return;
  }
  if (!run({"mkfs.vfat", "-F", "32", image})) return;
  // The mount point last, where the daemon's command line is looked for.
  if (mountByDaemon({"fusefat", "-o", "rw+", image, dir()}, timeLimit)) {
    succeed();
  }
}

ReadOnlyBind::ReadOnlyBind(const std::string& source) {
  if (mount(source.c_str(), dir().c_str(), nullptr, MS_BIND, nullptr) != 0) {
    fail(std::string("cannot bind-mount: ") + std::strerror(errno));
    return;
  }
  onTeardown([d = dir()] {
    if (umount2(d.c_str(), 0) != 0) umount2(d.c_str(), MNT_DETACH);
  });
  if (mount(nullptr, dir().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
            nullptr) != 0) {
    fail(std::string("cannot make the bind mount read-only: ") +
         std::strerror(errno));
    return;
  }
  succeed();
}

}  // namespace quorvel::testing

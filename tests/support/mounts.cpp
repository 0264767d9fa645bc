/*
 * Mounts small file systems for tests by calling mount directly or by running the system's own
 * tools through runProgram. Each constructor works step by step on the "mnt" directory in its
 * scratch space, registers an undo step once there is something to undo, and calls succeed only at
 * the end. A step that does not work records its reason and returns without throwing, so the base
 * destructor still runs the undo steps registered so far. Those steps run newest first, which
 * makes the order of onTeardown calls part of each constructor's logic.
 */
#include "support/mounts.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace quorvel::testing {
namespace {

// Program output usually ends in a newline, which would spoil a device path passed on as an
// argument to the next program.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// True when dir is a mount point of its own.
bool isMountPoint(const std::string& dir) {
  struct stat self {};
  struct stat parent {};
  return stat(dir.c_str(), &self) == 0 &&
         stat((dir + "/..").c_str(), &parent) == 0 &&
         self.st_dev != parent.st_dev;
}

// Unmounts a FUSE file system, waiting out a daemon that is still busy; one
// a test unmounted itself is left as it is.
void fuseUnmount(const std::string& dir) {
  if (!isMountPoint(dir)) return;
  // Up to 50 rounds with 100 ms between them, so about 5 seconds of pauses before falling back to
  // a lazy detach, which takes the mount out of the tree even while it is in use.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (runProgram({"fusermount", "-u", dir}) == 0) return;
    if (umount2(dir.c_str(), 0) == 0) return;
    usleep(100 * 1000);
  }
  umount2(dir.c_str(), MNT_DETACH);
}

bool makeImage(const std::string& path, off_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  // ftruncate gives the file its length without writing blocks, so a 64 MiB image takes almost no
  // space until it is formatted and filled.
  const bool ok = ftruncate(fd, size) == 0;
  // close comes first in the expression so the descriptor is released even when ftruncate failed.
  return close(fd) == 0 && ok;
}

}  // namespace

// Returns the exit status, or -1 when the program could not be started or was ended by a signal.
// argv must hold at least the program name. Standard output and standard error land in the same
// memory file, so error messages are part of *output.
int runProgram(const std::vector<std::string>& argv, std::string* output) {
  // Output goes to a memory file, not a pipe: a daemon that forks off keeps
  // its standard output open long after the program itself has ended.
  const int out = memfd_create("quorvel-output", MFD_CLOEXEC);
  if (out < 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies at 1 and 2 survive exec; the original descriptor is close-on-exec and does not leak
  // into the program.
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, out, 2);
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawnp returns the error number itself, which is why strerror gets spawned and not
  // errno.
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
    // The child shares this descriptor's file offset, which stands at the end of what it wrote.
    // pread reads from its own position, starting at 0, and leaves the shared one alone.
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
  // Runs before scratch_ is destroyed. Were something still mounted then, removing the scratch
  // tree would reach into the mounted file system and delete its files.
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
}

bool ScopedMount::run(const std::vector<std::string>& argv,
                      std::string* output) {
  std::string text;
  if (runProgram(argv, &text) == 0) {
    if (output) *output = text;
    return true;
  }
  // On failure *output stays untouched and the program's own message becomes the reason for
  // skipping.
  fail(argv[0] + " failed: " + text);
  return false;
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
    // A busy mount refuses the plain unmount; the lazy one then detaches it anyway.
    if (umount2(d.c_str(), 0) != 0) umount2(d.c_str(), MNT_DETACH);
  });
  succeed();
}

ExfatCard::ExfatCard() {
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
  // Registered before the unmount step, so that in reverse order the card is unmounted first and
  // its loop device detached after.
  onTeardown([loop] { runProgram({"losetup", "-d", loop}); });
  const bool started = run({"mount.exfat-fuse", loop, dir()});
  // The mount point decides, not the exit status. When the program itself failed, run has already
  // stored a reason, which is kept.
  if (!isMountPoint(dir())) {
    if (started) fail("mount.exfat-fuse did not mount the card");
    return;
  }
  onTeardown([d = dir()] { fuseUnmount(d); });
  succeed();
}

Fat32Card::Fat32Card() {
  const std::string image = scratchPath("card.img");
  if (!makeImage(image, 64 << 20)) {
    fail("cannot make the card image");
    return;
  }
  if (!run({"mkfs.vfat", "-F", "32", image})) return;
  // fusefat takes the image file itself, so no loop device has to be set up or undone here.
  const bool started = run({"fusefat", "-o", "rw+", image, dir()});
  if (!isMountPoint(dir())) {
    if (started) fail("fusefat did not mount the card");
    return;
  }
  onTeardown([d = dir()] { fuseUnmount(d); });
  succeed();
}

ReadOnlyBind::ReadOnlyBind(const std::string& source) {
  if (mount(source.c_str(), dir().c_str(), nullptr, MS_BIND, nullptr) != 0) {
    fail(std::string("cannot bind-mount: ") + std::strerror(errno));
    return;
  }
  // Registered before the remount, so the bind is also undone when making it read-only fails.
  onTeardown([d = dir()] {
    if (umount2(d.c_str(), 0) != 0) umount2(d.c_str(), MNT_DETACH);
  });
  // Linux ignores MS_RDONLY on the call that creates a bind mount, hence this second call. It
  // affects only this mount; the source stays as writable as before under its own path.
  if (mount(nullptr, dir().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
            nullptr) != 0) {
    fail(std::string("cannot make the bind mount read-only: ") +
         std::strerror(errno));
    return;
  }
  succeed();
}

}  // namespace quorvel::testing

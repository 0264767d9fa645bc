#include "support/mounts.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace quorvel::testing {

int runProgram(const std::vector<std::string>& argv, std::string* output) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned =
      posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, n);
  close(pipeFds[0]);
  if (output) *output = text;
  if (spawned != 0) {
    if (output) *output = std::string(argv[0]) + ": " + std::strerror(spawned);
    return -1;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ScopedMount::ScopedMount() {
  std::filesystem::create_directory(scratch_.path() / "mnt");
}

ScopedMount::~ScopedMount() = default;

void ScopedMount::unmount() {
  if (!mounted_) return;
  if (umount2(dir().c_str(), 0) != 0) umount2(dir().c_str(), MNT_DETACH);
  mounted_ = false;
}

Tmpfs::Tmpfs(const std::string& size) {
  const std::string options = "size=" + size;
  if (mount("tmpfs", dir().c_str(), "tmpfs", 0, options.c_str()) != 0) {
    fail(std::string("cannot mount a tmpfs (needs root): ") +
         std::strerror(errno));
    return;
  }
  succeed();
}

}  // namespace quorvel::testing

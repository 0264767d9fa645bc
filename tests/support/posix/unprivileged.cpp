/*
 * Forks a child that gives up its ids, runs the callback and writes its string to a pipe; the
 * parent reads to the end, then returns the string only on exit status 0.
 */
#include "support/posix/unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvel::testing {

std::optional<std::string> runUnprivileged(
    const std::function<std::string()>& work) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    close(fds[0]);
    const gid_t id = kUnprivilegedId;
    // Groups go first, since after setresuid the child may no longer change them.
    if (setgroups(0, nullptr) != 0 || setresgid(id, id, id) != 0 ||
        setresuid(id, id, id) != 0) {
      _exit(2);
    }
    const std::string result = work();
    const char* p = result.data();
    std::size_t left = result.size();
    while (left > 0) {
      const ssize_t n = write(fds[1], p, left);
      if (n <= 0) _exit(3);
      p += n;
      left -= std::size_t(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string result;
  char buffer[512];
  ssize_t n;
  // Ends when the child's end closes; reading before waitpid keeps a child with a full pipe from
  // blocking for ever.
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
    result.append(buffer, std::size_t(n));
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return result;
}

}  // namespace quorvel::testing

/*
 * Runs work in a forked child that leaves through _exit, so buffers and exit handlers inherited
 * from the parent are not run twice.
 */
#include "support/posix/cut_short.h"

#include <sys/wait.h>
#include <unistd.h>

namespace quorvel::testing {

void cutShort() { _exit(kCutShort); }

int runInChild(const std::function<void()>& work) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace quorvel::testing

/*
 * Finds the program's directory through /proc and hands the arguments on byte for byte, with no
 * conversion.
 */
#include <unistd.h>

#include <climits>
#include <string_view>

#include "own_process.h"
#include "platform/path.h"

namespace quorvel::bench {

std::string ownDirectory() {
  char exe[PATH_MAX];
  // readlink writes no terminator, so n alone bounds the path.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "/";
  return platform::parentOf(std::string_view(exe, static_cast<std::size_t>(n)));
}

std::vector<std::string> utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace quorvel::bench

#pragma once

#include <string>
#include <vector>

namespace quorvel::bench {

// The directory that holds this program, where "当前目录" looks.
std::string ownDirectory();

// The command line's arguments after the program's name, in UTF-8 as paths
// cross into the core (on Windows argv is in the ANSI code page).
std::vector<std::string> utf8Arguments(int argc, char** argv);

}  // namespace quorvel::bench

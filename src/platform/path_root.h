// What path.cpp needs to know of the platform's paths, one file per platform.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::platform::detail {

bool isSeparator(char c);

// The root a path begins with ("/", "D:\\", "\\\\server\\share\\"), or
// "" for a relative path.
std::string_view rootOf(std::string_view path);

std::string workingDirectory();

// An absolute, clean path with every level in its long form.
std::string longForm(std::string_view path);

}  // namespace quorvel::platform::detail

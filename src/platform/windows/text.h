// Paths are UTF-8 in the program and UTF-16 towards Windows: the one
// conversion between them.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::platform {

// Empty for bytes that are not UTF-8.
std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

}  // namespace quorvel::platform

#pragma once

#include <string_view>

namespace quorvel::platform {

// Names compare with only the ASCII letters folded: every name the tool
// looks for is ASCII, and other bytes are left as they are.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view name, std::string_view prefix);

}  // namespace quorvel::platform

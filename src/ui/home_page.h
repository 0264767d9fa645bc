#pragma once

#include <string_view>

namespace quorvel::ui {

// The maker's home page: a build-time setting.
inline constexpr std::string_view kHomePage = QUORVEL_HOME_PAGE;

}  // namespace quorvel::ui

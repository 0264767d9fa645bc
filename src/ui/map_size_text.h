#pragma once

#include <cstdint>
#include <string>

namespace quorvel::ui {

// A size in units of 1048576 bytes as the window shows it: "##,##0.00"
// followed by "M", to the nearest hundredth (1234.5 MiB is "1,234.50M").
std::string mapSizeText(std::uint64_t bytes);

}  // namespace quorvel::ui

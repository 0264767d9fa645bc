#include "ui/map_size_text.h"

namespace quorvel::ui {

std::string mapSizeText(std::uint64_t bytes) {
  // Exact 64-bit arithmetic: hundredths of a unit, rounded half up. Whole
  // units times 100 and the rest's hundredths each fit with room to spare.
  constexpr std::uint64_t kUnit = 1048576;
  const std::uint64_t hundredths =
      bytes / kUnit * 100 + (bytes % kUnit * 100 + kUnit / 2) / kUnit;
  std::string whole = std::to_string(hundredths / 100);
  const auto fraction = static_cast<unsigned>(hundredths % 100);

  std::string grouped;
  const std::size_t lead = whole.size() % 3 == 0 ? 3 : whole.size() % 3;
  grouped.append(whole, 0, lead);
  for (std::size_t i = lead; i < whole.size(); i += 3) {
    grouped.push_back(',');
    grouped.append(whole, i, 3);
  }
  grouped.push_back('.');
  grouped.push_back(static_cast<char>('0' + fraction / 10));
  grouped.push_back(static_cast<char>('0' + fraction % 10));
  grouped.push_back('M');
  return grouped;
}

}  // namespace quorvel::ui

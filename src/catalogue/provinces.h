#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace quorvel::catalogue {

// The eight regions, each with its box in the main window (Check10 to
// Check15, Check17, Check19), in the order of the boxes' numbers.
enum class RegionBox : std::uint8_t {
  North,
  Northeast,
  East,
  South,
  Southwest,
  Northwest,
  Other,
  Central,
};

inline constexpr std::array<RegionBox, 8> kRegionBoxes{
    RegionBox::North, RegionBox::Northeast, RegionBox::East,
    RegionBox::South, RegionBox::Southwest, RegionBox::Northwest,
    RegionBox::Other, RegionBox::Central,
};

struct Province {
  std::int16_t index;
  std::string_view displayText;    // name plus one ASCII space: a row caption
  std::string_view code;           // two digits used in the data's file names
  std::string_view inventoryFile;  // spelled as the survey looks for it
  RegionBox region;
};

inline constexpr std::int16_t kProvinceCount = 32;

std::span<const Province, kProvinceCount> provinces();
const Province& province(std::int16_t index);

// Members in the order the region rule sets them.
std::span<const std::int16_t> regionMembers(RegionBox box);
RegionBox regionOf(std::int16_t index);
std::string_view regionCaption(RegionBox box);

}  // namespace quorvel::catalogue

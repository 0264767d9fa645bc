#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace quorvel::catalogue {

// The eight region boxes of the main window, in the order of their numbers.
enum class RegionBox : std::uint8_t {
  Check10,
  Check11,
  Check12,
  Check13,
  Check14,
  Check15,
  Check17,
  Check19,
};

inline constexpr std::array<RegionBox, 8> kRegionBoxes{
    RegionBox::Check10, RegionBox::Check11, RegionBox::Check12,
    RegionBox::Check13, RegionBox::Check14, RegionBox::Check15,
    RegionBox::Check17, RegionBox::Check19,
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

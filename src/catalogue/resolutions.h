#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorvel::catalogue {

// One real-scene row: the images of one screen resolution.
struct Resolution {
  std::int16_t index;
  std::string_view imageCode;  // two digits, not consecutive
  std::string_view caption;

  std::string imageFile() const;      // NAVIIMG<code>.CLD, the one moved
  std::string companionFile() const;  // NAVIIMG<code>S.CLD, only tested
};

inline constexpr std::int16_t kResolutionCount = 8;
inline constexpr std::string_view kIdleResolutionCaption = "分辨率";

std::span<const Resolution, kResolutionCount> resolutions();
const Resolution& resolution(std::int16_t index);

}  // namespace quorvel::catalogue

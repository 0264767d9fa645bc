#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace quorvel::catalogue {

struct TransitCity {
  std::string_view name;  // no trailing space, unlike a province caption
  std::string_view code;  // "pt" and six digits: PT_DATA/<code>.cld
  std::int16_t provinceIndex;
};

inline constexpr std::size_t kTransitCityCount = 170;

// All cities in ascending code order, which groups them by province.
std::span<const TransitCity, kTransitCityCount> transitCities();
std::span<const TransitCity> citiesOf(std::int16_t provinceIndex);

}  // namespace quorvel::catalogue

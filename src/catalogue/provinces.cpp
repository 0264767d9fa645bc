/*
 * Holds the fixed table of provinces and the grouping of their indices into regions. The grouping
 * is stored twice: each table row names its region, which regionOf reads, and each region has a
 * list of indices, which regionMembers returns. A change to one must be made in the other.
 * Everything returned refers to constant static data, so it stays valid for the whole program.
 */
#include "catalogue/provinces.h"

#include <cassert>

namespace quorvel::catalogue {
namespace {

using enum RegionBox;

// A row's position must equal its index field, because province() finds rows by position alone.
// Adding or removing a row also means changing kProvinceCount.
constexpr std::array<Province, kProvinceCount> kProvinces{{
    {0, "北京 ", "01", "POI01.CLD", North},
    {1, "天津 ", "02", "POI02.CLD", North},
    {2, "上海 ", "03", "POI03.CLD", East},
    {3, "重庆 ", "04", "POI04.CLD", Southwest},
    {4, "河北 ", "13", "POI13.CLD", North},
    {5, "山西 ", "14", "POI14.CLD", North},
    {6, "内蒙 ", "15", "POI15.CLD", North},
    {7, "辽宁 ", "21", "POI21.CLD", Northeast},
    {8, "吉林 ", "22", "POI22.CLD", Northeast},
    {9, "黑龙江 ", "23", "POI23.CLD", Northeast},
    {10, "江苏 ", "32", "POI32.CLD", East},
    {11, "浙江 ", "33", "poi33.CLD", East},
    {12, "安徽 ", "34", "poi34.CLD", East},
    {13, "福建 ", "35", "poi35.CLD", East},
    {14, "江西 ", "36", "poi36.CLD", Central},
    {15, "山东 ", "37", "poi37.CLD", East},
    {16, "河南 ", "41", "poi41.CLD", Central},
    {17, "湖北 ", "42", "poi42.CLD", Central},
    {18, "湖南 ", "43", "poi43.CLD", Central},
    {19, "广东 ", "44", "poi44.CLD", South},
    {20, "广西 ", "45", "poi45.CLD", South},
    {21, "海南 ", "46", "POI46.CLD", South},
    {22, "四川 ", "51", "poi51.CLD", Southwest},
    {23, "贵州 ", "52", "poi52.CLD", Southwest},
    {24, "云南 ", "53", "poi53.CLD", Southwest},
    {25, "西藏 ", "54", "poi54.CLD", Southwest},
    {26, "陕西 ", "61", "poi61.CLD", Northwest},
    {27, "甘肃 ", "62", "poi62.CLD", Northwest},
    {28, "青海 ", "63", "poi63.CLD", Northwest},
    {29, "宁夏 ", "64", "poi64.CLD", Northwest},
    {30, "新疆 ", "65", "poi65.CLD", Northwest},
    {31, "香港/澳门 ", "85", "poi85.CLD", Other},
}};

// Together these lists hold each index from 0 to 31 exactly once, matching the table's region
// column: 15 is in kEast, and row 15 says East.
constexpr std::array<std::int16_t, 5> kNorth{0, 1, 4, 5, 6};
constexpr std::array<std::int16_t, 3> kNortheast{7, 8, 9};
constexpr std::array<std::int16_t, 6> kEast{2, 10, 11, 12, 13, 15};
constexpr std::array<std::int16_t, 3> kSouth{19, 20, 21};
constexpr std::array<std::int16_t, 5> kSouthwest{3, 22, 23, 24, 25};
constexpr std::array<std::int16_t, 5> kNorthwest{26, 27, 28, 29, 30};
constexpr std::array<std::int16_t, 1> kOther{31};
constexpr std::array<std::int16_t, 4> kCentral{14, 16, 17, 18};

}  // namespace

std::span<const Province, kProvinceCount> provinces() { return kProvinces; }

const Province& province(std::int16_t index) {
  // The index must be 0 to 31; the assert checks it only where NDEBUG is not defined.
  assert(index >= 0 && index < kProvinceCount);
  return kProvinces[static_cast<std::size_t>(index)];
}

std::span<const std::int16_t> regionMembers(RegionBox box) {
  switch (box) {
    case North:
      return kNorth;
    case Northeast:
      return kNortheast;
    case East:
      return kEast;
    case South:
      return kSouth;
    case Southwest:
      return kSouthwest;
    case Northwest:
      return kNorthwest;
    case Other:
      return kOther;
    case Central:
      return kCentral;
  }
  // Reached only by a value that is none of the enumerators; the caller then gets an empty span
  // and loops over nothing.
  return {};
}

RegionBox regionOf(std::int16_t index) { return province(index).region; }

std::string_view regionCaption(RegionBox box) {
  switch (box) {
    case North:
      return "华北地区";
    case Northeast:
      return "东北地区";
    case East:
      return "华东地区";
    case South:
      return "华南地区";
    case Southwest:
      return "西南地区";
    case Northwest:
      return "西北地区";
    case Other:
      return "其它地区";
    case Central:
      return "华中地区";
  }
  return {};
}

}  // namespace quorvel::catalogue

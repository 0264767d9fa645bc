/*
 * Checks the catalogue's tables of provinces, transit cities and resolutions against each other,
 * then pins chosen entries to literal values. The province index joins the tables: regions list
 * it, and each transit city carries it beside a code that repeats the province's own code. A row
 * inserted or moved in one table therefore tends to fail several tests at once. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "catalogue/install_layout.h"
#include "catalogue/provinces.h"
#include "catalogue/resolutions.h"
#include "catalogue/transit_cities.h"
#include "support/last_cities.h"

namespace quorvel::catalogue {
namespace {

// The lambda takes unsigned char because toupper is undefined for the negative values a plain char
// can hold.
std::string upper(std::string_view s) {
  std::string u(s);
  std::transform(u.begin(), u.end(), u.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return u;
}

TEST(ProvinceCatalogue, IndexesCodesAndCaptions) {
  // Empty at first, so the first province passes with whatever code it has, provided it is not
  // empty.
  std::string previousCode;
  for (std::int16_t i = 0; i < kProvinceCount; ++i) {
    const Province& p = province(i);
    EXPECT_EQ(p.index, i);
    EXPECT_GT(p.code, previousCode) << "codes ascend with the index";
    previousCode = std::string(p.code);
    // One trailing ASCII space and no other.
    ASSERT_GE(p.displayText.size(), 2u);
    EXPECT_EQ(p.displayText.back(), ' ');
    EXPECT_NE(p.displayText[p.displayText.size() - 2], ' ');
    // The survey's name is the removal's name in another letter case.
    EXPECT_EQ(upper(p.inventoryFile), upper(provinceMapFile(p.code)));
  }
  EXPECT_EQ(province(0).displayText, "北京 ");
  // These two pin the letter case, which the comparison in the loop folds away: one name is lower
  // case, the other upper.
  EXPECT_EQ(province(11).inventoryFile, "poi33.CLD");
  EXPECT_EQ(province(21).inventoryFile, "POI46.CLD");
  EXPECT_EQ(province(31).code, "85");
}

TEST(ProvinceCatalogue, RegionsPartitionTheProvinces) {
  // A multiset keeps duplicates, so a province listed in two regions gives a count of 2 instead of
  // vanishing. The expected sizes add up to 32, the number of provinces.
  std::multiset<std::int16_t> seen;
  std::vector<std::size_t> sizes;
  for (RegionBox box : kRegionBoxes) {
    const auto members = regionMembers(box);
    sizes.push_back(members.size());
    for (std::int16_t index : members) {
      seen.insert(index);
      EXPECT_EQ(regionOf(index), box) << index;
    }
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{5, 3, 6, 3, 5, 5, 1, 4}));
  ASSERT_EQ(seen.size(), 32u);
  for (std::int16_t i = 0; i < kProvinceCount; ++i)
    EXPECT_EQ(seen.count(i), 1u);
  EXPECT_EQ(regionOf(14), RegionBox::Central) << "江西 is central";
  EXPECT_EQ(regionCaption(RegionBox::Other), "其它地区");
}

TEST(TransitCatalogue, CodesBelongToTheirProvinces) {
  const auto cities = transitCities();
  ASSERT_EQ(cities.size(), 170u);
  std::set<std::string_view> names;
  std::string_view previous;
  for (const TransitCity& c : cities) {
    ASSERT_EQ(c.code.size(), 8u);
    EXPECT_EQ(c.code.substr(0, 2), "pt");
    // For "pt010000" the two characters after "pt" are "01", which must be the code of the
    // province the entry points at.
    EXPECT_EQ(c.code.substr(2, 2), province(c.provinceIndex).code) << c.code;
    EXPECT_GT(c.code, previous) << "strictly ascending";
    previous = c.code;
    EXPECT_TRUE(c.code.ends_with("00") || c.code == "pt419001") << c.code;
    EXPECT_TRUE(names.insert(c.name).second) << "unique name " << c.name;
    EXPECT_EQ(c.name.find(' '), std::string_view::npos);
  }
  EXPECT_EQ(cities.front().code, "pt010000");
  EXPECT_EQ(cities.back().code, "pt650100");
  for (std::int16_t municipality = 0; municipality < 4; ++municipality) {
    ASSERT_EQ(citiesOf(municipality).size(), 1u);
    EXPECT_EQ(citiesOf(municipality)[0].code,
              "pt" + std::string(province(municipality).code) + "0000");
  }
  EXPECT_EQ(citiesOf(4).size(), 11u);
  EXPECT_EQ(citiesOf(19).size(), 17u);
  // The last province has no transit city, which is why the next test stops at index 30.
  EXPECT_TRUE(citiesOf(31).empty());
}

TEST(TransitCatalogue, LastCityOfEachProvince) {
  for (std::int16_t i = 0; i < 31; ++i) {
    ASSERT_FALSE(citiesOf(i).empty()) << i;
    EXPECT_EQ(citiesOf(i).back().name, quorvel::testing::kLastCities[i]) << i;
  }
}

TEST(ResolutionCatalogue, CodesAndFileNames) {
  // The codes have gaps, so they cannot be computed from the index: index 3 is "06", giving
  // NAVIIMG06.CLD and NAVIIMG06S.CLD.
  const char* const codes[8] = {"01", "03", "04", "06", "07", "08", "10", "15"};
  for (std::int16_t i = 0; i < kResolutionCount; ++i) {
    const Resolution& r = resolution(i);
    EXPECT_EQ(r.index, i);
    EXPECT_EQ(r.imageCode, codes[i]);
    EXPECT_EQ(r.imageFile(), "NAVIIMG" + std::string(codes[i]) + ".CLD");
    EXPECT_EQ(r.companionFile(), "NAVIIMG" + std::string(codes[i]) + "S.CLD");
  }
  EXPECT_EQ(resolution(1).caption, "480X234 实景");
  EXPECT_EQ(resolution(7).caption, "800X480 高清实景");
}

}  // namespace
}  // namespace quorvel::catalogue

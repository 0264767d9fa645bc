#include "ui/map_size_text.h"

#include <gtest/gtest.h>

namespace quorvel::ui {
namespace {

TEST(MapSizeText, FormatsInMegabytesWithGroups) {
  constexpr std::uint64_t M = 1048576;
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0.00M"},
      {1, "0.00M"},
      {M / 200, "0.00M"},      // just under half a hundredth
      {M / 200 + 1, "0.01M"},  // just over it
      {M, "1.00M"},
      {M * 999 + M * 996 / 1000, "1,000.00M"},  // rounds up across a group
      {M * 999 + M * 994 / 1000, "999.99M"},
      {M * 1000, "1,000.00M"},
      {M * 12345 / 10, "1,234.50M"},
      {M * 1234567, "1,234,567.00M"},
      {~std::uint64_t{0}, "17,592,186,044,416.00M"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mapSizeText(c.bytes), c.text) << c.bytes;
  }
}

}  // namespace
}  // namespace quorvel::ui

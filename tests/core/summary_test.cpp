// The list at the end of a run's summary: a heading that says what it names,
// twenty names one a line, and beyond twenty a count of them all.
#include "slimming/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/path.h"

namespace quorvel::slimming {
namespace {

const std::string kSep(1, platform::kSeparator);
const std::string kDone = "减肥处理的文件已经移动到B目录下！\n\n";
const std::string kFiles = "以下文件未能移到备份目录，仍在原处：";
const std::string kDirectories = "以下目录未能移到备份目录，仍在原处：";
const std::string kBoth = "以下文件和目录未能移到备份目录，仍在原处：";

std::vector<std::string> provinceFiles(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    names.push_back("POI_DATA" + kSep + "POI" + std::to_string(i) + ".cld");
  }
  return names;
}

std::string lines(const std::vector<std::string>& names, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "\n" + names[i];
  return text;
}

TEST(Summary, NamesTwentyAndCountsOnlyWhatGoesBeyond) {
  const struct {
    int stayed;
    std::size_t named;
    std::string tail;
  } cases[] = {
      {19, 19, ""},
      {20, 20, ""},
      {21, 20, "\n……共21个"},
  };
  for (const auto& c : cases) {
    const auto names = provinceFiles(c.stayed);
    EXPECT_EQ(summaryText(std::nullopt, "B", names),
              kDone + kFiles + lines(names, c.named) + c.tail)
        << c.stayed;
  }
}

// An unreadable directory is named with a separator at its end. The heading
// covers every name, counted ones too.
TEST(Summary, HeadingSaysWhetherFilesOrDirectoriesStayed) {
  const std::string poiDir = "POI_DATA" + kSep;
  const std::string ptDir = "PT_DATA" + kSep;
  auto twentyThenDirectory = provinceFiles(20);
  twentyThenDirectory.push_back(ptDir);
  const struct {
    std::vector<std::string> stayed;
    std::string list;
  } cases[] = {
      {{"tatotblx.pak", "PT_DATA" + kSep + "pt010000.cld"},
       kFiles + "\ntatotblx.pak\nPT_DATA" + kSep + "pt010000.cld"},
      {{poiDir, ptDir}, kDirectories + "\n" + poiDir + "\n" + ptDir},
      {{"tatotblx.pak", poiDir}, kBoth + "\ntatotblx.pak\n" + poiDir},
      {twentyThenDirectory,
       kBoth + lines(twentyThenDirectory, 20) + "\n……共21个"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(summaryText(std::nullopt, "B", c.stayed), kDone + c.list)
        << c.stayed.front();
  }
}

}  // namespace
}  // namespace quorvel::slimming

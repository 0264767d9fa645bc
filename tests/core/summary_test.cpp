// A run's summary: the size left, or that it could not be read; then the
// lists, each under a heading that says what happened to what it names,
// twenty names one a line, and beyond twenty a count of them all.
#include "slimming/summary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/path.h"

namespace quorvel::slimming {
namespace {

const std::string kSep(1, platform::kSeparator);
const std::string kMoved = "减肥处理的文件已经移动到B目录下！";
const std::string kDone = "减肥修改完成后的大小无法读取，" + kMoved;
const std::string kFiles = "\n\n以下文件未能移到备份目录，仍在原处：";
const std::string kDirectories =
    "\n\n以下目录无法读取，其中选中的文件仍在原处：";
const std::string kNotCopied = "\n\n以下文件未能复制到备份目录：";
const std::string kLost =
    "\n\n以下文件移动失败后在原处和备份目录中都找不到，请检查存储卡（如用磁盘"
    "检查修复文件系统）：";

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

// A size that could not be read is said, never left out in silence.
TEST(Summary, OpensWithTheSizeLeftOrSaysItCouldNotBeRead) {
  EXPECT_EQ(summaryText(std::uint64_t{1234} * 1048576 + 524288, "B", {}),
            "减肥修改完成后约有1,234.50M，" + kMoved);
  EXPECT_EQ(summaryText(std::uint64_t{0}, "B", {}),
            "减肥修改完成后约有0.00M，" + kMoved);
  EXPECT_EQ(summaryText(std::nullopt, "B", {}),
            "减肥修改完成后的大小无法读取，" + kMoved);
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

// Files that stayed, directories that could not be read (named with a
// separator at their end), files that could not be copied and files a
// failed move left in neither place each come under a heading of their own,
// in that order, each listing twenty.
TEST(Summary, EachHeadingSaysWhatHappenedToWhatItNames) {
  const std::string poiDir = "POI_DATA" + kSep;
  const std::string ptDir = "PT_DATA" + kSep;
  const std::string book = "NaviParamsFile" + kSep + "AddrParams.cld";
  auto twentyOneThenDirectory = provinceFiles(21);
  twentyOneThenDirectory.push_back(ptDir);
  const struct {
    std::vector<std::string> notMoved;
    std::vector<std::string> notCopied;
    std::vector<std::string> lost;
    std::string lists;
  } cases[] = {
      {{"tatotblx.pak"}, {}, {}, kFiles + "\ntatotblx.pak"},
      {{poiDir, ptDir}, {}, {}, kDirectories + "\n" + poiDir + "\n" + ptDir},
      {{}, {book}, {}, kNotCopied + "\n" + book},
      {{}, {}, {"tatotblx.pak"}, kLost + "\ntatotblx.pak"},
      {{poiDir, "tatotblx.pak"},
       {book},
       {"NAVIIMG01.CLD"},
       kFiles + "\ntatotblx.pak" + kDirectories + "\n" + poiDir + kNotCopied +
           "\n" + book + kLost + "\nNAVIIMG01.CLD"},
      {twentyOneThenDirectory,
       {},
       {},
       kFiles + lines(twentyOneThenDirectory, 20) + "\n……共21个" +
           kDirectories + "\n" + ptDir},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(summaryText(std::nullopt, "B", c.notMoved, c.notCopied, c.lost),
              kDone + c.lists);
  }
}

}  // namespace
}  // namespace quorvel::slimming

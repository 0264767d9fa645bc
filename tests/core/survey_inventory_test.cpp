// The survey's inventory: the size, and exactly the rows whose data the
// surveyed directory holds, after one survey and after another.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/provinces.h"
#include "catalogue/resolutions.h"
#include "catalogue/transit_cities.h"
#include "platform/path.h"
#include "support/install_fixture.h"
#include "support/observed_file_system.h"
#include "support/survey_harness.h"

namespace quorvel {
namespace {

using testing::dated;
using testing::dir;
using testing::Entry;
using testing::file;
using testing::InstallFixture;
using testing::selectedEdition;
using testing::Surveyed;
using testing::symlink;

// Bytes in one M as Label8 counts it: 1234 * kMiB + kMiB / 2 must read 1,234.50M.
constexpr std::uint64_t kMiB = 1048576;

// October 2011 with no RES_ entry beside it makes the survey choose option 2, the edition whose
// caption expectShown requires. A case that adds a RES_ name to the surveyed directory would need
// another caption.
Entry autumnMarker() { return dated("NaviOne.dll", "2011-10-20 10:00"); }

// The defaults describe a directory that holds nothing but the marker, so a case names just what
// differs from that. Designated initializers must follow the order of these fields.
struct Shown {
  std::set<int> provinces{};               // enabled Check1 rows
  std::map<int, std::string> transit{};    // enabled Check4 rows and captions
  std::map<int, std::string> realScene{};  // enabled Check2 rows and captions
  bool association = false;                // Check3 enabled
  // The figure as Label8 prints it, with two decimals, so files of a few bytes still leave 0.00M.
  std::string size = "0.00M";
};

// Every row as the inventory must leave it: enabled exactly where shown says,
// captions from the catalogue elsewhere.
void expectShown(ui::Form1& form, const Shown& shown) {
  // Walking the catalogue rather than the expected rows also catches a row that is enabled when it
  // should not be.
  for (const catalogue::Province& p : catalogue::provinces()) {
    const int i = p.index;
    EXPECT_EQ(form.Check1[i].enabled(), shown.provinces.contains(i)) << i;
    EXPECT_EQ(form.Check1[i].caption(), p.displayText) << i;
    // One lookup decides both checks: a row found here must be enabled and carry the name of a
    // city, and a row not found must be disabled and carry the province's own text.
    const auto transit = shown.transit.find(i);
    EXPECT_EQ(form.Check4[i].enabled(), transit != shown.transit.end()) << i;
    EXPECT_EQ(form.Check4[i].caption(), transit != shown.transit.end()
                                            ? transit->second
                                            : std::string(p.displayText))
        << i;
  }
  for (const catalogue::Resolution& r : catalogue::resolutions()) {
    const auto scene = shown.realScene.find(r.index);
    // A row without its image goes back to the bare word 分辨率, so a caption left from an earlier
    // survey fails here.
    const bool on = scene != shown.realScene.end();
    EXPECT_EQ(form.Check2[r.index].enabled(), on) << r.index;
    EXPECT_EQ(form.Check2[r.index].caption(),
              on ? scene->second : std::string("分辨率"))
        << r.index;
  }
  EXPECT_EQ(form.Check3.enabled(), shown.association);
  // The edition text is fixed, so callers must survey a directory that is detected as option 2.
  EXPECT_EQ(form.Label8.caption(),
            "凯立德是2011秋季版或以后的高清版本(参考) 约" + shown.size);
  EXPECT_TRUE(form.Check16.enabled());
  EXPECT_TRUE(form.Command2.enabled());
  EXPECT_TRUE(form.Check6.enabled());
  EXPECT_TRUE(form.Check7.enabled());
  // Required even when Check1 boxes still hold ticks from before, as after the second survey
  // below, where Check1[0] stays ticked.
  EXPECT_EQ(form.provinceCounter, 0);
}

// The test adds the marker itself, so no case can forget it and be refused before the inventory
// starts.
struct InventoryCase {
  const char* name;
  std::vector<Entry> entries;  // besides the marker
  Shown shown;
};

TEST(SurveyInventory, EnablesTheRowsOfWhatIsPresent) {
  // Row 4 has both pt130100 and pt130700 and must read 张家口, the later city. Row 19 has pt445200
  // created before pt440100 and still reads 揭阳, so catalogue order decides, not the order in which
  // files are made. In the size case 1 + 1/4 + 1/4 gives 1.50M; following big.lnk would add
  // another quarter.
  const std::vector<InventoryCase> cases = {
      {"nothing but the marker", {}, {}},
      {"empty data directories and 0-byte files",
       {dir("POI_DATA"), dir("PT_DATA"), file("POI_DATA/POI01.CLD"),
        file("tatotblx.pak")},
       {.provinces = {0}, .association = true}},
      {"names in other cases",
       {file("POI_DATA/poi01.cld"), file("POI_DATA/POI33.CLD"),
        file("PT_DATA/PT130100.CLD"), file("navIimg04.cld"),
        file("TATOTBLX.PAK")},
       {.provinces = {0, 11},
        .transit = {{4, "石家庄"}},
        .realScene = {{2, "800X480 实景"}},
        .association = true}},
      {"data directories in lower case",
       {file("poi_data/POI46.CLD"), file("pt_data/pt460200.cld")},
       {.provinces = {21}, .transit = {{21, "三亚"}}}},
      {"transit rows take the last present city",
       {file("PT_DATA/pt010000.cld"), file("PT_DATA/pt130100.cld"),
        file("PT_DATA/pt130700.cld"), file("PT_DATA/pt220200.cld"),
        file("PT_DATA/pt411700.cld"), file("PT_DATA/pt419001.cld"),
        file("PT_DATA/pt445200.cld"), file("PT_DATA/pt440100.cld")},
       {.transit = {{0, "北京"},
                    {4, "张家口"},
                    {8, "吉林"},
                    {16, "济源"},
                    {19, "揭阳"}}}},
      {"only a companion image",
       {file("NAVIIMG03S.CLD")},
       {.realScene = {{1, "480X234 实景"}}}},
      {"image and companion",
       {file("NAVIIMG15.CLD"), file("NAVIIMG15S.CLD"), file("NAVIIMG01.CLD")},
       {.realScene = {{0, "320X240 实景"}, {7, "800X480 高清实景"}}}},
      {"names that are not ordinary files",
       {dir("POI_DATA/POI01.CLD"), file("outside/POI02.CLD"),
        symlink("POI_DATA/POI02.CLD", "../outside/POI02.CLD"),
        file("outside/pt010000.cld"), symlink("PT_DATA", "outside"),
        symlink("NAVIIMG01.CLD", "outside/POI02.CLD"), dir("tatotblx.pak"),
        file("NAVIIMG03.CLD.bak"), file("POI_DATA/POI13.CLD/x")},
       {}},
      {"sizes of every file at any depth, links not followed",
       {file("a.bin", kMiB), file("POI_DATA/POI01.CLD", kMiB / 4),
        file("deep/er/still/c.bin", kMiB / 4),
        symlink("big.lnk", "POI_DATA/POI01.CLD"), symlink("up", "..")},
       {.provinces = {0}, .size = "1.50M"}},
      {"a large install",
       {file("POI_DATA/POI01.CLD", 1234 * kMiB + kMiB / 2)},
       {.provinces = {0}, .size = "1,234.50M"}},
  };
  testing::CaseSkips skips;
  for (const InventoryCase& c : cases) {
    // A skipped case is noted and passed over, so the remaining cases still run.
    if (skips.skip(c.name, c.entries)) continue;
    SCOPED_TRACE(c.name);
    // The table is const, so the marker goes into a copy.
    std::vector<Entry> entries = c.entries;
    entries.push_back(autumnMarker());
    // Declared before the program so that it is destroyed after it, and the directory is there for
    // as long as the program may use it.
    InstallFixture install(entries);
    Surveyed app;
    app.start();
    app.survey(install.mapDir());
    EXPECT_TRUE(app.desktop.messages.empty());
    expectShown(app.form(), c.shown);
  }
  // GTEST_SKIP returns from the test, so it has to come after the loop. A failure recorded by an
  // earlier case still counts as a failure.
  if (!skips.empty()) GTEST_SKIP() << skips.why();
}

// The expected rows are built from the same catalogue as the files, so the literal checks at the
// end are needed to notice a catalogue that has itself changed.
TEST(SurveyInventory, FullInstallOffersEveryRowButHongKongTransit) {
  // Seven bytes round to nothing at two decimals, so the size stays 0.00M.
  std::vector<Entry> entries = {autumnMarker(), file("tatotblx.pak", 7)};
  Shown shown{.association = true, .size = "0.00M"};
  for (const catalogue::Province& p : catalogue::provinces()) {
    entries.push_back(file("POI_DATA/POI" + std::string(p.code) + ".cld"));
    // Nothing is added to shown for this second file of a province: it must not change what the
    // window offers.
    entries.push_back(file("POI_DATA/RDCRS" + std::string(p.code) + ".cld"));
    shown.provinces.insert(p.index);
  }
  for (const catalogue::TransitCity& city : catalogue::transitCities()) {
    entries.push_back(file("PT_DATA/" + std::string(city.code) + ".cld"));
    // Assignment overwrites, so a province with several cities ends with the last one in catalogue
    // order, the same choice the survey has to make.
    shown.transit[city.provinceIndex] = std::string(city.name);
  }
  for (const catalogue::Resolution& r : catalogue::resolutions()) {
    entries.push_back(file(r.imageFile()));
    // Image and companion belong to one row, so having both must give the plain caption once.
    entries.push_back(file(r.companionFile()));
    shown.realScene[r.index] = std::string(r.caption);
  }
  InstallFixture install(entries);
  Surveyed app;
  app.start();
  app.survey(install.mapDir());
  expectShown(app.form(), shown);
  // Counts provinces that have a city, not cities, because the map holds one entry for each row.
  EXPECT_EQ(shown.transit.size(), 31u);
  EXPECT_EQ(app.form().Check4[4].caption(), "衡水");
  EXPECT_EQ(app.form().Check4[8].caption(), "延边");
}

// The first directory enables row 0 of three groups and Check3, and the second has none of that
// data, so whatever the first survey leaves behind shows up as a difference.
TEST(SurveyInventory, SecondSurveyShowsOnlyTheNewDirectoryAndKeepsTicks) {
  // RES_800X480 makes this one option 1 and the 1 MiB file gives it a size above zero. The second
  // directory must bring both back, to option 2 and 0.00M.
  InstallFixture first({dated("NaviOne.dll", "2011-10-20 10:00"),
                        dir("RES_800X480"), file("POI_DATA/POI01.CLD"),
                        file("PT_DATA/pt010000.cld"), file("NAVIIMG01.CLD"),
                        file("NAVIIMG10S.CLD"), file("tatotblx.pak", kMiB)},
                       "first");
  InstallFixture second(
      {autumnMarker(), file("POI_DATA/POI13.CLD"), file("NAVIIMG04.CLD")},
      "second");
  Surveyed app;
  app.start();
  ui::Form1& form = app.form();
  app.survey(first.mapDir());
  // Confirms that the two directories differ in edition; otherwise the check for option 2 after
  // the second survey would prove nothing.
  ASSERT_EQ(selectedEdition(form), 1);
  form.Check16.click();  // no sync, so only the rows clicked get ticks
  for (ui::CheckBox* box :
       {&form.Check1[0], &form.Check4[0], &form.Check2[0], &form.Check3}) {
    box->click();
    // Stops here if a click did not take, since the later check that ticks are kept needs them to
    // be there first.
    ASSERT_TRUE(box->ticked()) << box->name();
  }

  app.survey(second.mapDir());

  EXPECT_TRUE(app.desktop.messages.empty());
  EXPECT_EQ(form.Label3.caption(), second.mapDir());
  // POI13 is row 4 and NAVIIMG04 is row 2 of Check2. Row 0 must be disabled again in each group,
  // with its catalogue caption restored.
  expectShown(form, {.provinces = {4}, .realScene = {{2, "800X480 实景"}}});
  EXPECT_EQ(selectedEdition(form), 2);
  // These boxes are disabled by now, yet the ticks stay: a survey changes what is offered, not
  // what the user chose.
  for (ui::CheckBox* box :
       {&form.Check1[0], &form.Check4[0], &form.Check2[0], &form.Check3}) {
    EXPECT_TRUE(box->ticked()) << box->name();
  }
  EXPECT_FALSE(form.Check16.ticked());
}

// A card whose one lookup in the inventory, after the size walk, cannot be
// made: it answers "not there" and the file system says it could not look,
// naming what.
class OneLookupFails : public testing::ObservedFileSystem {
 public:
  // The call is given by method name and the relative path must be spelled exactly as the survey
  // asks for it, or nothing fails. The real file system is borrowed, so it must outlive this
  // object.
  OneLookupFails(platform::FileSystem& real, std::string call,
                 std::string relative)
      : ObservedFileSystem(real),
        call_(std::move(call)),
        relative_(std::move(relative)) {}

  bool isOrdinaryFile(std::string_view dir,
                      std::string_view relative) override {
    // False is also the answer for a file that is absent, so the caller can tell the two apart
    // only by asking lookupFailed.
    if (fails("isOrdinaryFile", dir, relative)) return false;
    return ObservedFileSystem::isOrdinaryFile(dir, relative);
  }
  std::optional<std::uint64_t> fileSize(std::string_view dir,
                                        std::string_view relative) override {
    if (fails("fileSize", dir, relative)) return std::nullopt;
    return ObservedFileSystem::fileSize(dir, relative);
  }
  bool lookupFailed() override {
    // Nothing here clears failed_, so once the lookup has failed this stays true for the life of
    // the object.
    return failed_.has_value() || ObservedFileSystem::lookupFailed();
  }
  std::optional<std::string> failedLookupPath() override {
    return failed_ ? failed_ : ObservedFileSystem::failedLookupPath();
  }

 private:
  bool fails(std::string_view call, std::string_view dir,
             std::string_view relative) {
    // The directory is not compared, so the relative name fails wherever it is looked up.
    if (call != call_ || relative != relative_) return false;
    // Keeps the first failure and its full path, which the message must name. Repeated lookups
    // fail again but do not replace it.
    if (!failed_) failed_ = platform::joinPath(dir, relative);
    return true;
  }
  std::string call_;
  std::string relative_;
  std::optional<std::string> failed_;
};

// The size walk read the card whole, then one lookup of the inventory or of
// the choices' measures fails: the survey says it could not read the
// directory, naming the file, and offers no row that would read as data not
// there, nor a figure short of a file.
TEST(SurveyInventory, ALookupThatFailsAfterTheSizeWalkIsSaid) {
  // Built with the platform's separator, because the match is on exact text.
  const std::string transit =
      platform::relativeName({"PT_DATA", "pt010000.cld"});
  const std::string poi = platform::relativeName({"POI_DATA", "POI01.cld"});
  const struct {
    const char* call;
    std::string relative;
  } cases[] = {
      {"isOrdinaryFile", transit},
      {"fileSize", poi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + c.relative);
    InstallFixture install(testing::kGoodInstall);
    // Declared before the program, which holds a wrapper that refers to it and must be destroyed
    // first.
    auto native = platform::makeNativeFileSystem();
    Surveyed app(std::make_unique<OneLookupFails>(*native, c.call, c.relative));
    app.start();
    app.survey(install.mapDir());
    // An assertion, not an expectation, because the next check reads the first message and there
    // may be none.
    ASSERT_EQ(app.desktop.messages.size(), 1u);
    EXPECT_EQ(
        app.desktop.messages[0],
        testing::warning(("无法读取地图目录！请检查存储卡是否连接正常，"
                          "再重新选择凯立德的安装目录！\n" +
                          platform::joinPath(install.mapDir(), c.relative))
                             .c_str()));
    // The failed lookup answered as if the file were absent, and the window must not show that as
    // a finished survey with a row missing.
    testing::expectReset(app.form());
  }
}

}  // namespace
}  // namespace quorvel

// The survey's edition detection: the marker's date in local time, the RES_*
// probe, the option and its rule, and Label8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/install_fixture.h"
#include "support/survey_harness.h"

namespace quorvel {
namespace {

using testing::dated;
using testing::dir;
using testing::Entry;
using testing::file;
using testing::InstallFixture;
using testing::ScopedTimeZone;
using testing::selectedEdition;
using testing::Surveyed;

constexpr const char* kBefore = "凯立德是2011年9月以前的";
constexpr const char* kSd = "凯立德是2011秋季版或以后的普清版本(参考)";
constexpr const char* kHd = "凯立德是2011秋季版或以后的高清版本(参考)";

struct EditionCase {
  const char* name;
  const char* timeZone;  // POSIX form, so no zone database is needed
  std::vector<Entry> entries;
  const char* label8;
  int option;  // 1 普清, 2 高清, 3 before September 2011
};

TEST(SurveyEdition, DetectsTheEditionFromTheMarkerDateAndRes) {
  const std::vector<EditionCase> cases = {
      // 06:59 on 1 September in UTC, still August here.
      {"last minute of August west of UTC",
       "XST+7",
       {dated("NaviOne.dll", "2011-08-31 23:59"), dir("RES_800X480")},
       kBefore,
       3},
      // 16:00 on 31 August in UTC, already September here.
      {"first minute of September east of UTC",
       "XST-8",
       {dated("NaviOne.dll", "2011-09-01 00:00")},
       kHd,
       2},
      {"years before, with RES_ files",
       "UTC0",
       {dated("NaviOne.dll", "2009-03-15 12:00"), file("RES_x")},
       kBefore,
       3},
      {"RES_ directory",
       "UTC0",
       {dated("NaviOne.dll", "2011-10-20 10:00"), dir("RES_800X480/sub")},
       kSd,
       1},
      {"RES_ as a file in lower case",
       "UTC0",
       {dated("NaviOne.dll", "2011-10-20 10:00"), file("res_x")},
       kSd,
       1},
      {"RES_ alone as a name",
       "UTC0",
       {dated("NaviOne.dll", "2012-01-01 00:00"), file("RES_")},
       kSd,
       1},
      {"names that only contain RES",
       "UTC0",
       {dated("NaviOne.dll", "2011-10-20 10:00"), file("RESOURCE.DAT"),
        dir("XRES_1"), file("POI_DATA/RES_1")},
       kHd,
       2},
      {"marker spelled in upper case",
       "UTC0",
       {dated("NAVIONE.DLL", "2011-10-20 10:00")},
       kHd,
       2},
  };
  for (const EditionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTimeZone zone(c.timeZone);
    InstallFixture install(c.entries);
    Surveyed app;
    app.start();
    ui::Form1& form = app.form();

    // A second survey detects the same edition whatever the user chose since.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      app.survey(install.mapDir());
      EXPECT_TRUE(app.desktop.messages.empty());
      EXPECT_EQ(form.Label3.caption(), install.mapDir());
      EXPECT_EQ(form.Label8.caption(), std::string(c.label8) + " 约0.00M");
      EXPECT_EQ(selectedEdition(form), c.option);
      // The option's rule: only 高清 offers the danger-road and small-road
      // boxes.
      EXPECT_EQ(form.Check8.enabled(), c.option == 2);
      EXPECT_EQ(form.Check9.enabled(), c.option == 2);
      EXPECT_TRUE(form.Command2.enabled());
      (c.option == 2 ? form.Option3 : form.Option2).click();
    }
  }
}

}  // namespace
}  // namespace quorvel

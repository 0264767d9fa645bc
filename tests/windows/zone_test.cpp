// The marker's local date in a zone with summer time: the offset in force on
// the file's date counts, not today's. Wine gives each process the zone of
// its TZ when it starts, so ctest runs this once per zone.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/native_file_system.h"
#include "support/install_fixture.h"
#include "support/program_fixtures.h"
#include "support/survey_harness.h"

namespace quorvel {
namespace {

using testing::dated;
using testing::InstallFixture;
using testing::selectedEdition;
using testing::Surveyed;

struct ZoneCase {
  const char* utc;  // the marker's modification time in UTC
  platform::LocalDate local;
  int option;  // 2 autumn 2011 HD, 3 before September 2011
};

// For each zone one time in its summer and one in its winter, each within an
// hour of midnight, so that either season's offset taken for the other
// gives another day. The first case of each lies on the edition boundary.
const std::map<std::string, std::vector<ZoneCase>> kZones = {
    // CEST (+2) on 1 September, CET (+1) in January.
    {"Europe/Berlin",
     {{"2011-08-31 22:30Z", {2011, 9, 1}, 2},
      {"2011-01-15 22:30Z", {2011, 1, 15}, 3}}},
    // AEST (+10) on 31 August, AEDT (+11) in January.
    {"Australia/Sydney",
     {{"2011-08-31 13:30Z", {2011, 8, 31}, 3},
      {"2011-01-15 12:30Z", {2011, 1, 15}, 3}}},
    // EDT (-4) on 1 September, EST (-5) in January.
    {"America/New_York",
     {{"2011-09-01 04:30Z", {2011, 9, 1}, 2},
      {"2011-01-16 04:30Z", {2011, 1, 15}, 3}}},
};

TEST(Zone, MarkerDateUsesTheOffsetOfItsOwnDate) {
  const char* tz = std::getenv("TZ");
  ASSERT_NE(tz, nullptr) << "run with TZ set to one of the zones";
  const auto zone = kZones.find(tz);
  ASSERT_NE(zone, kZones.end()) << tz;
  TIME_ZONE_INFORMATION info;
  if (GetTimeZoneInformation(&info) == TIME_ZONE_ID_INVALID ||
      info.DaylightDate.wMonth == 0) {
    GTEST_SKIP() << "Wine gave TZ=" << tz << " no zone with summer time";
  }
  for (const ZoneCase& c : zone->second) {
    SCOPED_TRACE(c.utc);
    InstallFixture install({dated("NaviOne.dll", c.utc)});
    auto fs = platform::makeNativeFileSystem();
    EXPECT_EQ(fs->modifiedDate(install.mapDir(), "NaviOne.dll"), c.local);
    Surveyed app;
    app.start();
    app.survey(install.mapDir());
    EXPECT_EQ(selectedEdition(app.form()), c.option);
  }
}

}  // namespace
}  // namespace quorvel

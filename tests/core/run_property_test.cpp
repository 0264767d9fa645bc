// Seeded random install directories, selections and earlier backups, with
// second spellings of a name, hard links to files outside the card, empty
// files already holding a destination's name, and temporaries of a copy cut
// short beside files that only look like them: after every run each file of
// the card is either where it was or in the backup with the same bytes, the
// backup keeps what it had, nothing else appears, nothing outside changes,
// and every chosen file that stayed is named in the summary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "catalogue/install_layout.h"
#include "catalogue/provinces.h"
#include "catalogue/resolutions.h"
#include "catalogue/transit_cities.h"
#include "platform/path.h"
#ifndef _WIN32
#include "platform/posix_copy_temporary.h"
#endif
#include "support/install_fixture.h"
#include "support/program_fixtures.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;  // relative name -> bytes

std::string folded(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

Files readTree(const fs::path& root) {
  Files files;
  for (const auto& [name, bytes] : testing::filesWithContent(root)) {
    files[name] = bytes;
  }
  return files;
}

// A temporary file a copy cut short left, which the next copy removes, and
// on POSIX a file that only looks like one, which stays.
#ifdef _WIN32
const std::string kLeftByACopy = "NaviParamsFile/.quorvel-00c0ffee.tmp";
const std::string kLookalike;
#else
const std::string kLeftByACopy =
    "NaviParamsFile/" + platform::temporaryName(0x00c0ffee);
const std::string kLookalike = "NaviParamsFile/.quorvel-00c0ffee.tmp";
#endif

// The provinces, cities and resolutions the trees draw from: a few of each,
// so that ticks and files meet often.
constexpr std::int16_t kProvinces[] = {0, 1, 4, 11, 31};
constexpr std::int16_t kResolutionRows[] = {0, 1, 7};

std::vector<std::string> rootNames() {
  std::vector<std::string> names = {
      "tatotblx.pak", "NAVICMR.CLD",  "camera.cld",
      "NAVIRDEX.CLD", "NAVIPOLY.CLD", "NAVINOTI.CLD",
      "NAVILID.CLD",  "NaviOne.dll",  "readme.txt"};
  for (std::int16_t r : kResolutionRows) {
    names.push_back(catalogue::resolution(r).imageFile());
    names.push_back(catalogue::resolution(r).companionFile());
  }
  return names;
}

std::vector<std::string> poiNames() {
  std::vector<std::string> names = {"other.cld"};
  for (std::int16_t p : kProvinces) {
    names.push_back(catalogue::provinceMapFile(catalogue::province(p).code));
    names.push_back(catalogue::provinceRoadFile(catalogue::province(p).code));
  }
  return names;
}

std::vector<std::string> ptNames() {
  std::vector<std::string> names;
  for (std::int16_t p : kProvinces) {
    for (const catalogue::TransitCity& c : catalogue::citiesOf(p)) {
      names.push_back(catalogue::transitFile(c.code));
      if (names.size() % 4 == 0) break;  // a few cities of each province
    }
  }
  return names;
}

class Generator {
 public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string respelled(const std::string& name) {
    std::string s = name;
    switch (std::uniform_int_distribution<int>(0, 3)(rng_)) {
      case 0:
        return s;
      case 1:
        for (char& c : s)
          c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
      case 2:
        return folded(s);
      default:
        for (char& c : s) {
          if (chance(0.5))
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return s;
    }
  }

  std::string bytes() {
    // Built piece by piece: GCC 12 warns falsely (-Wrestrict) on
    // "literal" + std::string.
    std::string s = "#";
    s += std::to_string(serial_++);
    s += ':';
    const int n = std::uniform_int_distribution<int>(0, 48)(rng_);
    for (int i = 0; i < n; ++i) {
      s.push_back(
          static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng_)));
    }
    return s;
  }

 private:
  std::mt19937 rng_;
  int serial_ = 0;
};

// One directory level of a tree: each name once, in one spelling; now and
// then a link out of the tree or a directory where a file would be.
// With second spellings, a name now and then is there twice: respelled and
// as the run spells it.
void addLevel(Generator& g, std::vector<testing::Entry>& out,
              const std::string& dirName, const std::vector<std::string>& pool,
              double p, const fs::path& outsideFile, bool oddEntries = true,
              bool secondSpellings = false) {
  const std::string prefix = dirName.empty() ? "" : dirName + "/";
  for (const std::string& name : pool) {
    if (!g.chance(p)) continue;
    const std::string spelled = g.respelled(name);
    const std::string path = prefix + spelled;
    if (oddEntries && g.chance(0.08)) {
      if (testing::fileLinksFaithful()) {
        out.push_back(testing::symlink(path, testing::utf8(outsideFile)));
      }
    } else if (oddEntries && g.chance(0.04)) {
      out.push_back(testing::dir(path));
    } else {
      // An empty file, such as a reservation a move left, now and then.
      out.push_back(testing::Entry{.path = path,
                                   .content = g.chance(0.1) ? "" : g.bytes(),
                                   .readOnly = g.chance(0.2)});
    }
    if (secondSpellings && testing::kTwoSpellingsPossible && spelled != name &&
        g.chance(0.15)) {
      out.push_back(
          testing::Entry{.path = prefix + name, .content = g.bytes()});
    }
  }
}

// Every regular file of the card named like name in any case.
std::vector<std::string> allFolded(const Files& files,
                                   const std::string& name) {
  std::vector<std::string> found;
  for (const auto& [path, bytes] : files) {
    if (folded(path) == folded(name)) found.push_back(path);
  }
  return found;
}

// The names a selection asks the run to move, spelled as the run does.
std::vector<std::string> askedFor(ui::Form1& f) {
  std::vector<std::string> asked;
  for (const catalogue::Province& p : catalogue::provinces()) {
    if (!f.Check1[p.index].ticked()) continue;
    asked.push_back("POI_DATA/" + catalogue::provinceMapFile(p.code));
    asked.push_back("POI_DATA/" + catalogue::provinceRoadFile(p.code));
  }
  for (const catalogue::Resolution& r : catalogue::resolutions()) {
    if (f.Check2[r.index].ticked()) asked.push_back(r.imageFile());
  }
  if (f.Check3.ticked()) asked.push_back("tatotblx.pak");
  if (f.Check6.ticked()) {
    asked.push_back(f.Option2.selected() ? "camera.cld" : "NAVICMR.CLD");
  }
  for (const catalogue::TransitCity& c : catalogue::transitCities()) {
    if (f.Check4[c.provinceIndex].ticked()) {
      asked.push_back("PT_DATA/" + catalogue::transitFile(c.code));
    }
  }
  if (f.Check9.ticked()) {
    asked.push_back("NAVIRDEX.CLD");
    asked.push_back("NAVIPOLY.CLD");
  }
  if (f.Check8.ticked()) {
    asked.push_back("NAVINOTI.CLD");
    asked.push_back("NAVILID.CLD");
  }
  return asked;
}

// The names the summary gives after its heading, and how many it counts.
std::vector<std::string> namedInSummary(const std::string& text,
                                        std::size_t* counted) {
  const std::string heading = "以下文件未能移到备份目录，仍在原处：\n";
  std::vector<std::string> names;
  *counted = 0;
  const auto at = text.find(heading);
  if (at == std::string::npos) return names;
  std::string rest = text.substr(at + heading.size());
  std::size_t start = 0;
  while (start <= rest.size()) {
    const auto end = rest.find('\n', start);
    const std::string line = rest.substr(
        start, end == std::string::npos ? std::string::npos : end - start);
    if (line.starts_with("……共 ")) {
      *counted = std::stoul(line.substr(std::string("……共 ").size()));
    } else {
      // Named with the platform's separator; compared with '/'.
      std::string name = line;
      std::replace(name.begin(), name.end(), platform::kSeparator, '/');
      names.push_back(name);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (*counted == 0) *counted = names.size();
  return names;
}

// The one entry of dir whose name folds like name, if any.
std::optional<std::string> findFolded(const Files& files,
                                      const std::string& name) {
  for (const auto& [path, bytes] : files) {
    if (folded(path) == folded(name)) return path;
  }
  return std::nullopt;
}

bool anyEntryFolded(const fs::path& root, const std::string& relative) {
  const fs::path rel(relative);
  std::error_code ec;
  const fs::path dir = root / rel.parent_path();
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (folded(e.path().filename().string()) ==
        folded(rel.filename().string())) {
      return true;
    }
  }
  return false;
}

TEST(RunProperty, NothingIsEverLostReplacedOrReportedAsMoved) {
  constexpr std::uint32_t kSeed = 20111020;
  constexpr int kIterations = 200;
  Generator g(kSeed);
  const std::string book = "NaviParamsFile/AddrParams.cld";

  for (int iteration = 0; iteration < kIterations; ++iteration) {
    SCOPED_TRACE("seed " + std::to_string(kSeed) + ", iteration " +
                 std::to_string(iteration));
    testing::InstallFixture install({});
    const fs::path outside = testing::u8path(install.parent()) / "outside";
    testing::build(outside, {testing::Entry{.path = "target", .content = "x"}});

    std::vector<testing::Entry> card;
    const std::string poiDir = g.respelled("POI_DATA");
    const std::string ptDir = g.respelled("PT_DATA");
    addLevel(g, card, "", rootNames(), 0.5, outside / "target", true, true);
    addLevel(g, card, poiDir, poiNames(), 0.5, outside / "target", true, true);
    addLevel(g, card, ptDir, ptNames(), 0.5, outside / "target", true, true);
    addLevel(g, card, g.respelled("NaviParamsFile"), {"AddrParams.cld"}, 0.7,
             outside / "target");
    testing::build(install.mapPath(), card);
    // Some files of the card are hard links to read-only files outside it.
    std::vector<fs::path> linkedOutside;
    for (const testing::Entry& e : card) {
      if (e.kind != testing::Entry::Kind::File || !g.chance(0.1)) continue;
      const fs::path there =
          outside / ("linked" + std::to_string(linkedOutside.size()));
      testing::build(outside,
                     {testing::Entry{.path = testing::utf8(there.filename()),
                                     .content = e.content,
                                     .readOnly = true}});
      const fs::path here = install.mapPath() / testing::u8path(e.path);
      // Windows removes no read-only file.
      fs::permissions(here, fs::perms::owner_write, fs::perm_options::add);
      fs::remove(here);
      fs::create_hard_link(there, here);
      linkedOutside.push_back(there);
    }

    // An earlier backup, when there is one, under the run's own directory
    // names and with files in any spelling.
    if (g.chance(0.6)) {
      std::vector<testing::Entry> earlier;
      addLevel(g, earlier, "", rootNames(), 0.2, outside / "target");
      addLevel(g, earlier, "POI_DATA", poiNames(), 0.2, outside / "target");
      addLevel(g, earlier, "PT_DATA", ptNames(), 0.2, outside / "target");
      addLevel(g, earlier, "NaviParamsFile", {"AddrParams.cld"}, 0.4,
               outside / "target", false);
      if (g.chance(0.3)) {
        earlier.push_back(
            testing::Entry{.path = kLeftByACopy, .content = "cut"});
      }
      if (!kLookalike.empty() && g.chance(0.3)) {
        earlier.push_back(
            testing::Entry{.path = kLookalike, .content = "someone's"});
      }
      testing::build(install.backupPath(), earlier);
    }

    const Files mapBefore = readTree(install.mapPath());
    const Files backupBefore = readTree(install.backupPath());
    const Files outsideBefore = readTree(outside);

    testing::ReadyProgram program(install.mapDir());
    ui::Form1& f = program.form();
    switch (g.pick(3)) {
      case 0:
        f.Option1.select();
        break;
      case 1:
        f.Option2.select();
        break;
      default:
        f.Option3.select();
    }
    for (std::int16_t p : kProvinces) {
      if (g.chance(0.4)) f.Check1[p].setValue(1);
      if (g.chance(0.4)) f.Check4[p].setValue(1);
    }
    for (std::int16_t r : kResolutionRows) {
      if (g.chance(0.4)) f.Check2[r].setValue(1);
    }
    for (ui::CheckBox* box :
         {&f.Check3, &f.Check6, &f.Check7, &f.Check8, &f.Check9}) {
      if (g.chance(0.4)) box->setValue(1);
    }
    const std::vector<std::string> asked = askedFor(f);
    const bool copyAsked = f.Check7.ticked();

    // Which asked files are there, and which of them have a free name. Of
    // two spellings the run's own moves; the other stays, named as stored.
    std::vector<std::string> shouldMove;
    std::set<std::string> shouldStay;  // named in the summary
    std::map<std::string, std::string> sourceOf;
    for (const std::string& name : asked) {
      std::vector<std::string> sources = allFolded(mapBefore, name);
      if (sources.empty()) continue;
      const auto last = [](const std::string& path) {
        return fs::path(path).filename().string();
      };
      const auto exact = std::find_if(
          sources.begin(), sources.end(),
          [&](const auto& path) { return last(path) == last(name); });
      if (exact != sources.end()) std::iter_swap(sources.begin(), exact);
      ASSERT_TRUE(sources.size() == 1 || last(sources.front()) == last(name));
      sourceOf[name] = sources.front();
      if (anyEntryFolded(install.backupPath(), name)) {
        shouldStay.insert(name);
      } else {
        shouldMove.push_back(name);
      }
      shouldStay.insert(sources.begin() + 1, sources.end());
    }

    program.run();
    ASSERT_EQ(program.desktop.messages.size(), 1u);

    const Files mapAfter = readTree(install.mapPath());
    const Files backupAfter = readTree(install.backupPath());

    // The card: exactly the movable asked files have gone, to the backup
    // under the run's spelling, with their bytes.
    Files expectedMap = mapBefore;
    Files expectedBackup = backupBefore;
    for (const std::string& name : shouldMove) {
      expectedBackup[name] = mapBefore.at(sourceOf[name]);
      expectedMap.erase(sourceOf[name]);
    }
    const auto bookSource = findFolded(mapBefore, book);
    if (copyAsked && bookSource) {
      const auto earlier = findFolded(backupBefore, book);
      expectedBackup[earlier ? *earlier : book] = mapBefore.at(*bookSource);
      expectedBackup.erase(kLeftByACopy);
    }
    EXPECT_EQ(mapAfter, expectedMap);
    EXPECT_EQ(backupAfter, expectedBackup);
    EXPECT_EQ(readTree(outside), outsideBefore);
    EXPECT_EQ(testing::contentOf(outside / "target"), "x");
    for (const fs::path& there : linkedOutside) {
      EXPECT_EQ(fs::status(there).permissions(), fs::perms(0444)) << there;
    }

    // The summary names what stayed behind, and nothing else.
    std::size_t counted = 0;
    const std::vector<std::string> named =
        namedInSummary(program.summary(), &counted);
    std::set<std::string> expectedNamed = shouldStay;
    EXPECT_EQ(counted, expectedNamed.size());
    for (const std::string& n : named) {
      EXPECT_TRUE(expectedNamed.count(n)) << "named but moved or absent: " << n;
    }
    if (counted <= 20) {
      EXPECT_EQ(std::set<std::string>(named.begin(), named.end()),
                expectedNamed);
    }
    if (HasFailure()) break;
  }
  if (!testing::fileLinksFaithful()) {
    GTEST_SKIP() << "ran without links to files: "
                 << testing::linkGap({testing::symlink("link", "file")});
  }
}

}  // namespace
}  // namespace quorvel

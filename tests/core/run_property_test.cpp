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

#include "platform/copy_temporary_name.h"
#include "platform/path.h"
#ifndef _WIN32
#include <fcntl.h>

#include <cerrno>

#include "platform/posix/copy_temporary.h"
#include "platform/posix/file_system.h"
#include "support/posix/cut_short.h"
#endif
#include "support/install_fixture.h"
#include "support/program_fixtures.h"
#include "ui/choices.h"
#include "ui/measured_tips.h"
#include "ui/window_design.h"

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
// a file that only looks like one, which stays.
const std::string kLeftByACopy =
    "NaviParamsFile/" + platform::temporaryName(0x00c0ffee);
const std::string kLookalike = "NaviParamsFile/.quorvel-00C0FFEE.tmp";

// The provinces, cities and resolutions the trees draw from: a few of each,
// so that ticks and files meet often. Their files are written out here, as
// the run must spell them, rather than made by the catalogue's functions
// the run uses: a wrong name there would be wrong on both sides.
struct ProvinceFiles {
  std::int16_t index;
  const char* map;
  const char* road;
  std::vector<std::string> transit;
};
const ProvinceFiles kProvinceFiles[] = {
    {0, "POI01.cld", "RDCRS01.cld", {"pt010000.cld"}},
    {1, "POI02.cld", "RDCRS02.cld", {"pt020000.cld"}},
    {4, "POI13.cld", "RDCRS13.cld", {"pt130100.cld", "pt130200.cld"}},
    {11,
     "POI33.cld",
     "RDCRS33.cld",
     {"pt330100.cld", "pt330200.cld", "pt330300.cld", "pt330400.cld"}},
    {31, "POI85.cld", "RDCRS85.cld", {}},
};

struct ResolutionFiles {
  std::int16_t row;
  const char* image;
  const char* companion;
};
const ResolutionFiles kResolutionFiles[] = {
    {0, "NAVIIMG01.CLD", "NAVIIMG01S.CLD"},
    {1, "NAVIIMG03.CLD", "NAVIIMG03S.CLD"},
    {7, "NAVIIMG15.CLD", "NAVIIMG15S.CLD"},
};

std::vector<std::string> rootNames() {
  std::vector<std::string> names = {
      "tatotblx.pak", "NAVICMR.CLD",  "camera.cld",
      "NAVIRDEX.CLD", "NAVIPOLY.CLD", "NAVINOTI.CLD",
      "NAVILID.CLD",  "NaviOne.dll",  "readme.txt"};
  for (const ResolutionFiles& r : kResolutionFiles) {
    names.push_back(r.image);
    names.push_back(r.companion);
  }
  return names;
}

std::vector<std::string> poiNames() {
  std::vector<std::string> names = {"other.cld"};
  for (const ProvinceFiles& p : kProvinceFiles) {
    names.push_back(p.map);
    names.push_back(p.road);
  }
  return names;
}

std::vector<std::string> ptNames() {
  std::vector<std::string> names;
  for (const ProvinceFiles& p : kProvinceFiles) {
    names.insert(names.end(), p.transit.begin(), p.transit.end());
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

// The names a selection asks the run to move, spelled as the run does, in
// its order. Only the trees' own provinces and resolutions have files.
std::vector<std::string> askedFor(ui::Form1& f) {
  std::vector<std::string> asked;
  for (const ProvinceFiles& p : kProvinceFiles) {
    if (!f.Check1[p.index].ticked()) continue;
    asked.push_back(std::string("POI_DATA/") + p.map);
    asked.push_back(std::string("POI_DATA/") + p.road);
  }
  for (const ResolutionFiles& r : kResolutionFiles) {
    if (f.Check2[r.row].ticked()) asked.push_back(r.image);
  }
  if (f.Check3.ticked()) asked.push_back("tatotblx.pak");
  if (f.Check6.ticked()) {
    asked.push_back(f.Option2.selected() ? "camera.cld" : "NAVICMR.CLD");
  }
  for (const ProvinceFiles& p : kProvinceFiles) {
    if (!f.Check4[p.index].ticked()) continue;
    for (const std::string& name : p.transit)
      asked.push_back("PT_DATA/" + name);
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

// The names the summary gives under its headings, and how many it counts.
std::vector<std::string> namedInSummary(const std::string& text,
                                        std::size_t* counted) {
  std::vector<std::string> names;
  *counted = 0;
  std::size_t inList = 0;  // names listed under the current heading
  bool listing = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto end = text.find('\n', start);
    const std::string line = text.substr(
        start, end == std::string::npos ? std::string::npos : end - start);
    if (line.ends_with("：")) {
      listing = true;
      inList = 0;
    } else if (line.starts_with("……共")) {
      *counted += std::stoul(line.substr(std::string("……共").size())) - inList;
    } else if (listing && !line.empty()) {
      // Named with the platform's separator; compared with '/'.
      std::string name = line;
      std::replace(name.begin(), name.end(), platform::kSeparator, '/');
      names.push_back(name);
      ++inList;
      ++*counted;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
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

// Every entry under root, of any kind, by its relative name folded.
std::set<std::string> allEntriesFolded(const fs::path& root) {
  std::set<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string name = testing::utf8(it->path().lexically_relative(root));
    std::replace(name.begin(), name.end(), platform::kSeparator, '/');
    names.insert(folded(name));
  }
  return names;
}

const std::string kBook = "NaviParamsFile/AddrParams.cld";

// The ticks and the edition of one run.
struct Selection {
  int option = 0;  // 0: Option1, 1: Option2, else Option3
  std::vector<std::int16_t> maps;
  std::vector<std::int16_t> transit;
  std::vector<std::int16_t> resolutions;
  std::vector<bool> sideBoxes;  // Check3, Check6, Check7, Check8, Check9

  static Selection pick(Generator& g) {
    Selection s;
    s.option = g.pick(3);
    for (const ProvinceFiles& p : kProvinceFiles) {
      if (g.chance(0.4)) s.maps.push_back(p.index);
      if (g.chance(0.4)) s.transit.push_back(p.index);
    }
    for (const ResolutionFiles& r : kResolutionFiles) {
      if (g.chance(0.4)) s.resolutions.push_back(r.row);
    }
    for (int i = 0; i < 5; ++i) s.sideBoxes.push_back(g.chance(0.4));
    return s;
  }

  void applyTo(ui::Form1& f) const {
    switch (option) {
      case 0:
        f.Option1.select();
        break;
      case 1:
        f.Option2.select();
        break;
      default:
        f.Option3.select();
    }
    for (std::int16_t p : maps) f.Check1[p].setValue(1);
    for (std::int16_t p : transit) f.Check4[p].setValue(1);
    for (std::int16_t r : resolutions) f.Check2[r].setValue(1);
    ui::CheckBox* boxes[] = {&f.Check3, &f.Check6, &f.Check7, &f.Check8,
                             &f.Check9};
    for (std::size_t i = 0; i < sideBoxes.size(); ++i) {
      if (sideBoxes[i]) boxes[i]->setValue(1);
    }
  }
};

// One random case: a card with its odd entries, files linked to read-only
// files outside it, an earlier backup, and what the run is asked to do.
struct Trial {
  explicit Trial(Generator& g);

  testing::InstallFixture install{{}};
  fs::path outside;
  std::vector<fs::path> linkedOutside;
  Files mapBefore;
  Files backupBefore;
  Files outsideBefore;
  std::set<std::string> takenBefore;  // in the backup, folded
  Selection selection;
};

Trial::Trial(Generator& g)
    : outside(testing::u8path(install.parent()) / "outside") {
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
      earlier.push_back(testing::Entry{.path = kLeftByACopy, .content = "cut"});
    }
    if (g.chance(0.3)) {
      earlier.push_back(
          testing::Entry{.path = kLookalike, .content = "someone's"});
    }
    testing::build(install.backupPath(), earlier);
  }

  mapBefore = readTree(install.mapPath());
  backupBefore = readTree(install.backupPath());
  outsideBefore = readTree(outside);
  takenBefore = allEntriesFolded(install.backupPath());
  selection = Selection::pick(g);
}

// Runs program, whose window holds the trial's selection, and checks the
// property against the card as the trial made it. Unless namesAsOneRun,
// the summary is checked for what stayed, not for how one complete run
// would have spelled it.
void runAndCheck(const Trial& t, testing::ReadyProgram& program,
                 bool namesAsOneRun = true) {
  ui::Form1& f = program.form();
  const std::vector<std::string> asked = askedFor(f);
  const bool copyAsked = f.Check7.ticked();

  // Which asked files are there, and which of them have a free name. Of
  // two spellings the run's own moves; the other stays, named as stored.
  std::vector<std::string> shouldMove;
  std::set<std::string> shouldStay;  // named in the summary
  std::map<std::string, std::string> sourceOf;
  for (const std::string& name : asked) {
    std::vector<std::string> sources = allFolded(t.mapBefore, name);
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
    if (t.takenBefore.count(folded(name))) {
      shouldStay.insert(name);
    } else {
      shouldMove.push_back(name);
    }
    shouldStay.insert(sources.begin() + 1, sources.end());
  }

  program.run();
  ASSERT_EQ(program.desktop.messages.size(), 1u);

  const Files mapAfter = readTree(t.install.mapPath());
  const Files backupAfter = readTree(t.install.backupPath());

  // The card: exactly the movable asked files have gone, to the backup
  // under the run's spelling, with their bytes.
  Files expectedMap = t.mapBefore;
  Files expectedBackup = t.backupBefore;
  for (const std::string& name : shouldMove) {
    expectedBackup[name] = t.mapBefore.at(sourceOf[name]);
    expectedMap.erase(sourceOf[name]);
  }
  const auto bookSource = findFolded(t.mapBefore, kBook);
  if (copyAsked && bookSource) {
    const auto earlier = findFolded(t.backupBefore, kBook);
    expectedBackup[earlier ? *earlier : kBook] = t.mapBefore.at(*bookSource);
    expectedBackup.erase(kLeftByACopy);
  }
  EXPECT_EQ(mapAfter, expectedMap);
  EXPECT_EQ(backupAfter, expectedBackup);
  EXPECT_EQ(readTree(t.outside), t.outsideBefore);
  EXPECT_EQ(testing::contentOf(t.outside / "target"), "x");
  for (const fs::path& there : t.linkedOutside) {
    EXPECT_EQ(fs::status(there).permissions(), fs::perms(0444)) << there;
  }

  // The summary names what stayed behind, and nothing else.
  std::size_t counted = 0;
  const std::vector<std::string> named =
      namedInSummary(program.summary(), &counted);
  if (!namesAsOneRun) {
    // After a run cut short, the file a move failed for may be named as
    // asked or as stored: each that stayed once, and nothing else.
    std::map<std::string, std::size_t> stayed;  // by folded name
    std::size_t stayedCount = 0;
    for (const std::string& name : asked) {
      const std::size_t n = allFolded(mapAfter, name).size();
      if (n > 0 && stayed.emplace(folded(name), n).second) stayedCount += n;
    }
    std::map<std::string, std::size_t> namedBy;
    for (const std::string& n : named) ++namedBy[folded(n)];
    EXPECT_EQ(counted, stayedCount);
    if (counted <= 20) {
      EXPECT_EQ(namedBy, stayed);
    }
    return;
  }
  EXPECT_EQ(counted, shouldStay.size());
  for (const std::string& n : named) {
    EXPECT_TRUE(shouldStay.count(n)) << "named but moved or absent: " << n;
  }
  if (counted <= 20) {
    EXPECT_EQ(std::set<std::string>(named.begin(), named.end()), shouldStay);
  }
}

TEST(RunProperty, NothingIsEverLostReplacedOrReportedAsMoved) {
  constexpr std::uint32_t kSeed = 20111020;
  constexpr int kIterations = 200;
  Generator g(kSeed);

  for (int iteration = 0; iteration < kIterations; ++iteration) {
    SCOPED_TRACE("seed " + std::to_string(kSeed) + ", iteration " +
                 std::to_string(iteration));
    const Trial trial(g);
    testing::ReadyProgram program(trial.install.mapDir());
    trial.selection.applyTo(program.form());
    runAndCheck(trial, program);
    if (HasFailure()) break;
  }
  if (!testing::fileLinksFaithful()) {
    GTEST_SKIP() << "ran without links to files: "
                 << testing::linkGap({testing::symlink("link", "file")});
  }
}

// What the window says a selection frees, against what the run then moves
// out of the install directory, on random cards with and without an earlier
// backup holding some of the names: second spellings, links and directories
// where a file would be, empty and read-only files, the sync box either way.

// The bytes of the regular files under root, links not followed: what the
// install directory's size counts.
std::uint64_t bytesUnder(const fs::path& root) {
  std::uint64_t bytes = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->symlink_status().type() == fs::file_type::regular) {
      bytes += it->file_size();
    }
  }
  return bytes;
}

// A card made from g alone, so the same seed makes it again, and now and
// then an earlier run's backup beside it.
struct MeasuredCard {
  explicit MeasuredCard(Generator& g) {
    testing::build(outside.path(),
                   {testing::Entry{.path = "target", .content = "x"}});
    const fs::path target = outside.path() / "target";
    std::vector<testing::Entry> card = {
        testing::dated("NaviOne.dll", g.chance(0.2) ? "2010-05-01 10:00"
                                                    : "2011-10-20 10:00")};
    if (g.chance(0.3)) card.push_back(testing::dir("RES_480"));
    std::vector<std::string> root = rootNames();
    std::erase(root, "NaviOne.dll");
    addLevel(g, card, "", root, 0.5, target, true, true);
    addLevel(g, card, g.respelled("POI_DATA"), poiNames(), 0.5, target, true,
             true);
    addLevel(g, card, g.respelled("PT_DATA"), ptNames(), 0.5, target, true,
             true);
    addLevel(g, card, "NaviParamsFile", {"AddrParams.cld"}, 0.7, target);
    testing::build(install.mapPath(), card);

    // Its names in any spelling, links and directories among them: each
    // keeps a file of that name where it is.
    if (g.chance(0.6)) {
      std::vector<testing::Entry> earlier;
      addLevel(g, earlier, "", rootNames(), 0.3, target);
      addLevel(g, earlier, g.respelled("POI_DATA"), poiNames(), 0.3, target);
      addLevel(g, earlier, g.respelled("PT_DATA"), ptNames(), 0.3, target);
      testing::build(install.backupPath(), earlier);
    }
    taken = allEntriesFolded(install.backupPath());
  }

  testing::TempDir outside;
  testing::InstallFixture install{{}};
  std::set<std::string> taken;  // in the backup, folded
};

// Every box a selection may touch, rows of the trees' own data first.
std::vector<ui::CheckBox*> tickableBoxes(ui::Form1& f) {
  std::vector<ui::CheckBox*> boxes;
  for (const ProvinceFiles& p : kProvinceFiles) {
    boxes.push_back(&f.Check1[p.index]);
    boxes.push_back(&f.Check4[p.index]);
  }
  for (const ResolutionFiles& r : kResolutionFiles) {
    boxes.push_back(&f.Check2[r.row]);
  }
  for (ui::CheckBox* box :
       {&f.Check3, &f.Check6, &f.Check7, &f.Check8, &f.Check9, &f.Check10,
        &f.Check11, &f.Check12, &f.Check13, &f.Check17, &f.Check18, &f.Check5,
        &f.Check16}) {
    boxes.push_back(box);
  }
  return boxes;
}

// Changes as a user and the rules make them, disabled rows included (an
// earlier run leaves them ticked); the edition now and then.
void tickAtRandom(Generator& g, ui::Form1& f) {
  const std::vector<ui::CheckBox*> boxes = tickableBoxes(f);
  for (int n = 1 + g.pick(10); n > 0; --n) {
    if (g.chance(0.1)) {
      ui::OptionButton* options[] = {&f.Option1, &f.Option2, &f.Option3};
      options[g.pick(3)]->select();
      continue;
    }
    ui::CheckBox& box = *boxes[std::size_t(g.pick(int(boxes.size())))];
    box.setValue(box.ticked() ? 0 : 1);
  }
}

// The run's figure, checked against the run button's tooltip.
std::uint64_t shownFigure(ui::Form1& f) {
  const auto bytes = ui::bytesFreedByTicks(f);
  EXPECT_TRUE(bytes.has_value());
  EXPECT_EQ(f.Command2.tooltip(), ui::form1Design().find("Command2")->tooltip +
                                      "\n" + ui::tickedLine(bytes.value_or(0)));
  return bytes.value_or(0);
}

// Runs and tells how many bytes left the install directory.
std::uint64_t bytesMovedBy(testing::Surveyed& program,
                           const testing::InstallFixture& install) {
  const std::uint64_t before = bytesUnder(install.mapPath());
  program.form().Command2.click();
  EXPECT_EQ(program.desktop.messages.size(), 1u);
  return before - bytesUnder(install.mapPath());
}

// The lines a tooltip adds to its designed text.
std::vector<std::string> measuredLines(const ui::CheckBox& box) {
  std::string tip = box.tooltip();
  const std::string& designed = ui::form1Design().find(box.name())->tooltip;
  if (!designed.empty())
    tip.erase(0, std::min(tip.size(), designed.size() + 1));
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= tip.size();) {
    const auto end = std::min(tip.find('\n', start), tip.size());
    lines.push_back(tip.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// How many of a choice's files the card holds (in some spelling) under a
// name the earlier backup already has.
std::size_t filesTaken(const MeasuredCard& card, const Files& mapFiles,
                       const ui::Choice& choice) {
  std::set<std::string> named;
  for (std::string name : choice.files) {
    std::replace(name.begin(), name.end(), platform::kSeparator, '/');
    if (card.taken.count(folded(name)) && !allFolded(mapFiles, name).empty()) {
      named.insert(folded(name));
    }
  }
  return named.size();
}

std::int64_t difference(std::uint64_t a, std::uint64_t b) {
  return std::int64_t(a) - std::int64_t(b);
}

TEST(RunProperty, WhatTheWindowSaysIsFreedIsWhatTheRunMoves) {
  constexpr std::uint32_t kSeed = 20261218;
  constexpr int kIterations = 50;
  for (int iteration = 0; iteration < kIterations; ++iteration) {
    const std::uint32_t seed = kSeed + std::uint32_t(iteration);
    SCOPED_TRACE("seed " + std::to_string(seed));
    Generator g(seed);
    const MeasuredCard card(g);
    const Files mapFiles = readTree(card.install.mapPath());
    testing::Surveyed program;
    program.start();
    program.survey(card.install.mapDir());
    ui::Form1& f = program.form();
    ASSERT_TRUE(f.Command2.enabled());
    tickAtRandom(g, f);

    // Each enabled row's own figure, as its tooltip shows it; a ticked one
    // also says how many of its files stay because the backup holds their
    // names.
    const std::vector<ui::Choice> choices = ui::movingChoices(f);
    std::vector<std::pair<std::size_t, std::uint64_t>> rows;
    for (std::size_t i = 0; i < choices.size(); ++i) {
      const ui::CheckBox& box = *choices[i].box;
      if (!box.enabled()) continue;
      SCOPED_TRACE(box.name());
      const std::uint64_t bytes = ui::bytesFreedBy(f, choices[i]).value_or(0);
      std::vector<std::string> expected = {ui::freedLine(bytes)};
      const std::size_t taken = filesTaken(card, mapFiles, choices[i]);
      if (box.ticked() && taken > 0) {
        expected.push_back(
            ui::stayingLine({.why = ui::Stays::NameTaken, .files = taken}));
      }
      EXPECT_EQ(measuredLines(box), expected);
      rows.emplace_back(i, bytes);
    }
    const int edition = f.Option1.selected() ? 1 : f.Option2.selected() ? 2 : 3;

    // Read before the run, which takes the figures away.
    const std::uint64_t shown = shownFigure(f);
    const std::uint64_t moved = bytesMovedBy(program, card.install);
    EXPECT_EQ(moved, shown);

    // On the same card made afresh with the same ticks, ticking a row (its
    // companions coming along by the rules), or taking its tick away,
    // changes what the run moves by the row's figure.
    for (int n = 0; n < 2 && !rows.empty(); ++n) {
      const auto [row, bytes] = rows[std::size_t(g.pick(int(rows.size())))];
      Generator again(seed);
      const MeasuredCard fresh(again);
      testing::Surveyed other;
      other.start();
      other.survey(fresh.install.mapDir());
      ui::Form1& a = other.form();
      tickAtRandom(again, a);
      ASSERT_EQ(edition, a.Option1.selected()   ? 1
                         : a.Option2.selected() ? 2
                                                : 3);
      ui::CheckBox& box = *ui::movingChoices(a)[row].box;
      const bool wasTicked = box.ticked();
      SCOPED_TRACE((wasTicked ? "unticked: " : "ticked: ") + box.name());
      if (wasTicked) {
        a.Check16.setValue(0);  // so the untick brings nothing along
        box.setValue(0);
      } else {
        box.setValue(1);
      }
      const std::uint64_t shownNow = shownFigure(a);
      const std::uint64_t movedNow = bytesMovedBy(other, fresh.install);
      EXPECT_EQ(movedNow, shownNow);
      EXPECT_EQ(
          wasTicked ? difference(moved, movedNow) : difference(movedNow, moved),
          std::int64_t(bytes));
    }
    if (HasFailure()) break;
  }
}

#ifndef _WIN32
// A run cut short at a system call of its moves and copies, as when the
// program is killed or the card pulled there, on each path a move can take:
// the next, complete run leaves the card as one complete run would have.

// What the cut run's calls do: refuse as a file system may, count, and end
// the child at the chosen call before it is made.
struct CutCalls {
  int renameat2 = 0;  // errno, or 0 to pass the call on
  int linkat = 0;
  long cutAt = 0;  // 0: never
  long made = 0;
  bool logging = false;
  std::vector<std::string> log{};  // the calls made, by name
};
CutCalls cut;

void step(const char* call) {
  if (++cut.made == cut.cutAt) testing::cutShort();
  if (cut.logging) cut.log.emplace_back(call);
}

int cutRenameat2(int a, const char* b, int c, const char* d, unsigned f) {
  step("renameat2");
  if (cut.renameat2) return errno = cut.renameat2, -1;
  return ::renameat2(a, b, c, d, f);
}
int cutLinkat(int a, const char* b, int c, const char* d, int f) {
  step("linkat");
  if (cut.linkat) return errno = cut.linkat, -1;
  return ::linkat(a, b, c, d, f);
}
int cutUnlinkat(int a, const char* b, int f) {
  step("unlinkat");
  return ::unlinkat(a, b, f);
}
int cutRenameat(int a, const char* b, int c, const char* d) {
  step("renameat");
  return ::renameat(a, b, c, d);
}
int cutOpenat(int dirfd, const char* name, int flags, mode_t mode) {
  step("openat");
  return ::openat(dirfd, name, flags, mode);
}
ssize_t cutWrite(int fd, const void* bytes, std::size_t size) {
  step("write");
  return ::write(fd, bytes, size);
}
off_t cutLseek(int fd, off_t offset, int whence) {
  step("lseek");
  return ::lseek(fd, offset, whence);
}
const platform::MoveCalls kCutCalls{cutRenameat2, cutLinkat, cutUnlinkat,
                                    cutRenameat,  cutOpenat, cutWrite,
                                    cutLseek};

// The run on the card's file system as cut sets it.
void runOnCutCalls(const Trial& t) {
  const auto fs = platform::makePosixFileSystem(kCutCalls);
  testing::ReadyProgram program(t.install.mapDir(), fs.get());
  t.selection.applyTo(program.form());
  program.run();
}

TEST(RunProperty, ARunCutShortAtAnyCallIsFinishedByTheNext) {
  constexpr std::uint32_t kSeed = 20260101;
  constexpr int kIterations = 120;
  const struct {
    const char* name;
    int renameat2;
    int linkat;
  } paths[] = {{"no-replace rename", 0, 0},
               {"link and unlink", EINVAL, 0},
               {"look, then rename", EINVAL, EPERM}};
  std::set<std::string> cutBefore;  // every kind of call some run was cut at

  for (int iteration = 0; iteration < kIterations; ++iteration) {
    const auto& path = paths[iteration % 3];
    SCOPED_TRACE("seed " + std::to_string(kSeed) + ", iteration " +
                 std::to_string(iteration) + ", " + path.name);
    cut = CutCalls{.renameat2 = path.renameat2, .linkat = path.linkat};

    // The calls a complete run makes, on a card made the same way.
    {
      Generator g(kSeed + std::uint32_t(iteration));
      const Trial counted(g);
      cut.logging = true;
      runOnCutCalls(counted);
      cut.logging = false;
    }
    if (cut.log.empty()) continue;  // nothing asked for is there
    Generator g(kSeed + std::uint32_t(iteration));
    const Trial trial(g);
    const long at = 1 + long(g.pick(int(cut.log.size())));
    const std::string& call = cut.log[std::size_t(at - 1)];
    cutBefore.insert(call);
    SCOPED_TRACE("cut before call " + std::to_string(at) + ", " + call);

    cut.made = 0;
    cut.cutAt = at;
    ASSERT_EQ(testing::runInChild([&] { runOnCutCalls(trial); }),
              testing::kCutShort);
    cut.made = 0;
    cut.cutAt = 0;

    const auto fs = platform::makePosixFileSystem(kCutCalls);
    testing::ReadyProgram program(trial.install.mapDir(), fs.get());
    trial.selection.applyTo(program.form());
    runAndCheck(trial, program, false);
    if (HasFailure()) break;
  }
  EXPECT_EQ(cutBefore,
            (std::set<std::string>{"linkat", "lseek", "openat", "renameat",
                                   "renameat2", "unlinkat", "write"}));
}
#endif

}  // namespace
}  // namespace quorvel

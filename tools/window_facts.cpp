// Writes what the scripts that drive the real program need to know of its
// windows, as a bash file to source: each window's title and client size and
// every control's rectangle within the client area, in twips, all read from
// the windows' designs; and for each province box the files of the card
// it stands for, as the catalogue names them.
//
//   window_facts OUTPUT-FILE
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "catalogue/install_layout.h"
#include "catalogue/provinces.h"
#include "catalogue/transit_cities.h"
#include "ui/form1.h"
#include "ui/window_design.h"

namespace {

namespace ui = quorvel::ui;
namespace cat = quorvel::catalogue;

// text in single quotes, for bash.
std::string quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// A control's place within the window's client area: its own place plus
// that of every container around it.
ui::Geometry clientPlace(const ui::WindowDesign& window,
                         const ui::ControlDesign& control) {
  ui::Geometry place = control.place;
  for (const ui::ControlDesign* c = &control; !c->container.empty();) {
    c = window.find(c->container);
    if (!c) break;
    place.left += c->place.left;
    place.top += c->place.top;
  }
  return place;
}

void writeWindow(std::ostream& out, std::string_view prefix,
                 const ui::WindowDesign& window, int clientHeight) {
  out << prefix << "_title=" << quoted(window.title) << "\n"
      << prefix << "_client_width=" << window.clientWidth << "\n"
      << prefix << "_client_height=" << clientHeight << "\n"
      << "declare -gA " << prefix << "_twips=(\n";
  for (const ui::ControlDesign& control : window.controls) {
    const ui::Geometry g = clientPlace(window, control);
    out << "  [" << quoted(control.name) << "]='" << g.left << ' ' << g.top
        << ' ' << g.width << ' ' << g.height << "'\n";
  }
  out << ")\n";
}

// Each province box's files, relative to the install directory: its map and
// roads, and the transit files of its cities, which a run takes along while
// "同步公交信息" keeps the cities' rows in step with the province.
void writeProvinceFiles(std::ostream& out) {
  const std::string poi = std::string(cat::kPoiDataDir) + "/";
  const std::string pt = std::string(cat::kPtDataDir) + "/";
  out << "declare -gA main_province_files=(\n";
  for (const cat::Province& p : cat::provinces()) {
    std::string files = poi + cat::provinceMapFile(p.code) + " " + poi +
                        cat::provinceRoadFile(p.code);
    for (const cat::TransitCity& city : cat::citiesOf(p.index)) {
      files += " " + pt + cat::transitFile(city.code);
    }
    out << "  [" << quoted(ui::elementName("Check1", p.index))
        << "]=" << quoted(files) << "\n";
  }
  out << ")\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FILE\n", argv[0]);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << "# The windows as designed, written by tools/window_facts: titles,\n"
         "# client sizes at start-up and each control's\n"
         "# \"left top width height\" in the client area, in twips; each\n"
         "# province box's files.\n"
      << "message_title=" << quoted(ui::kProgramName) << "\n";
  writeWindow(out, "main", ui::form1Design(),
              ui::kShortHeightTwips - ui::kWindowChromeTwips);
  writeWindow(out, "help", ui::form2Design(), ui::form2Design().clientHeight);
  writeProvinceFiles(out);
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}

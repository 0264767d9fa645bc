// Makes a navigation install directory for trying and timing Quorvel, with
// the file names the catalogue knows:
//
//   make_install_dir --sample DIR      a realistic install directory at DIR
//   make_install_dir --large DIR N     the sample plus N further files in
//                                      nested subdirectories, for timing
//
// Every data file is sparse, so the tree takes next to no space however
// large its files claim to be, and every size is fixed, so every run makes
// the same tree. The sample is the autumn 2011 HD edition: the marker dated
// 2011-10-20 (local time) and no RES_ entry.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/install_layout.h"
#include "catalogue/provinces.h"
#include "catalogue/resolutions.h"
#include "catalogue/transit_cities.h"

namespace {

namespace fs = std::filesystem;
namespace cat = quorvel::catalogue;

constexpr std::uintmax_t kMiB = 1048576;

// A size between low and high MiB, fixed by seed.
std::uintmax_t sizeBetween(std::uintmax_t seed, std::uintmax_t low,
                           std::uintmax_t high) {
  const std::uintmax_t span = (high - low) * kMiB;
  return low * kMiB + (seed * 2654435761U % 4294967296U) % (span + 1);
}

void sparse(const fs::path& file, std::uintmax_t size) {
  std::ofstream(file, std::ios::binary | std::ios::app).close();
  fs::resize_file(file, size);
}

std::string str(std::string_view text) { return std::string(text); }

void setLocalTime(const fs::path& file, int year, int month, int day, int hour,
                  int minute) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
  fs::last_write_time(file, std::chrono::file_clock::from_sys(when));
}

void makeSample(const fs::path& dir) {
  const fs::path poi = dir / str(cat::kPoiDataDir);
  const fs::path pt = dir / str(cat::kPtDataDir);
  const fs::path params = dir / str(cat::kNaviParamsDir);
  fs::create_directories(poi);
  fs::create_directories(pt);
  fs::create_directories(params);

  std::uintmax_t i = 0;
  for (const cat::Province& p : cat::provinces()) {
    ++i;
    sparse(poi / cat::provinceMapFile(p.code), sizeBetween(i, 8, 60));
    sparse(poi / cat::provinceRoadFile(p.code), sizeBetween(i + 100, 10, 90));
  }
  i = 0;
  for (const cat::TransitCity& city : cat::transitCities()) {
    ++i;
    sparse(pt / cat::transitFile(city.code), sizeBetween(i, 0, 3) + 200 * 1024);
  }
  i = 0;
  for (const cat::Resolution& r : cat::resolutions()) {
    ++i;
    sparse(dir / r.imageFile(), sizeBetween(i, 20, 120));
    sparse(dir / r.companionFile(), sizeBetween(i + 50, 1, 6));
  }

  sparse(dir / str(cat::kAssociationFile), 165 * kMiB);
  sparse(dir / str(cat::kCameraFileSd), 2 * kMiB + 123456);
  sparse(dir / str(cat::kCameraFileHd), 2 * kMiB + 654321);
  sparse(dir / str(cat::kSmallRoadFiles[0]), 201 * kMiB);
  sparse(dir / str(cat::kSmallRoadFiles[1]), 135 * kMiB);
  sparse(dir / str(cat::kDangerRoadFiles[0]), 61 * kMiB);
  sparse(dir / str(cat::kDangerRoadFiles[1]), 36 * kMiB - 104858);
  // The address book starts with its header; the rest is a hole.
  const fs::path addressBook = params / str(cat::kAddressBookFile);
  std::ofstream(addressBook, std::ios::binary).write("ADDR\0\0\0\1", 8);
  fs::resize_file(addressBook, 4096);

  const fs::path marker = dir / str(cat::kMarkerFile);
  sparse(marker, 3 * kMiB + 77777);
  setLocalTime(marker, 2011, 10, 20, 10, 30);
}

std::string numbered(const char* format, std::uintmax_t number) {
  char name[32];
  std::snprintf(name, sizeof name, format, static_cast<unsigned>(number));
  return name;
}

// count files in 40 directories of 25 subdirectories each, a few size
// classes per subdirectory.
void makeLarge(const fs::path& dir, std::uintmax_t count) {
  constexpr std::uintmax_t kTops = 40;
  constexpr std::uintmax_t kSubs = 25;
  const std::uintmax_t perLeaf = (count + kTops * kSubs - 1) / (kTops * kSubs);
  std::uintmax_t made = 0;
  for (std::uintmax_t t = 0; t < kTops && made < count; ++t) {
    for (std::uintmax_t s = 0; s < kSubs && made < count; ++s) {
      const fs::path leaf =
          dir / numbered("MAPEXT%02u", t) / numbered("SUB%02u", s);
      fs::create_directories(leaf);
      for (std::uintmax_t k = 0; k < perLeaf && made < count; ++k, ++made) {
        std::uintmax_t size = 4096 + t * 37 + s;
        switch (made % 7) {
          case 0:
            size = 7 * kMiB + t * 4096 + s;
            break;
          case 1:
          case 2:
          case 3:
            size = 300 * 1024 + t * 1000 + s;
            break;
          default:
            break;
        }
        sparse(leaf / numbered("F%05u.DAT", made), size);
      }
    }
  }
}

bool parseCount(std::string_view text, std::uintmax_t& count) {
  if (text.empty() || text.size() > 9) return false;
  count = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    count = count * 10 + static_cast<std::uintmax_t>(c - '0');
  }
  return true;
}

int usage(const char* program) {
  std::fprintf(stderr, "usage: %s --sample DIR | --large DIR N\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  std::uintmax_t count = 0;
  const bool sample = args.size() == 2 && args[0] == "--sample";
  const bool large =
      args.size() == 3 && args[0] == "--large" && parseCount(args[2], count);
  if (!sample && !large) return usage(argv[0]);
  try {
    const fs::path dir{std::string(args[1])};
    makeSample(dir);
    if (large) makeLarge(dir, count);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}

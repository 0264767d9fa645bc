/*
 * Keeps the fixed table of real-scene resolutions and hands out the whole of it or one row; a row
 * derives its two file names from its image code on request.
 */
#include "catalogue/resolutions.h"

#include <cassert>

#include "catalogue/install_layout.h"

namespace quorvel::catalogue {
namespace {

// Each row's index repeats its position, because resolution() finds a row by subscript: 7 gives
// code "15".
constexpr std::array<Resolution, kResolutionCount> kResolutions{{
    {0, "01", "320X240 实景"},
    {1, "03", "480X234 实景"},
    {2, "04", "800X480 实景"},
    {3, "06", "480X272 实景"},
    {4, "07", "400X234 实景"},
    {5, "08", "640X480 实景"},
    {6, "10", "400X240 实景"},
    {7, "15", "800X480 高清实景"},
}};

}  // namespace

std::string Resolution::imageFile() const {
  return realSceneImageFile(imageCode);
}

std::string Resolution::companionFile() const {
  return realSceneCompanionFile(imageCode);
}

std::span<const Resolution, kResolutionCount> resolutions() {
  return kResolutions;
}

const Resolution& resolution(std::int16_t index) {
  assert(index >= 0 && index < kResolutionCount);
  return kResolutions[static_cast<std::size_t>(index)];
}

}  // namespace quorvel::catalogue

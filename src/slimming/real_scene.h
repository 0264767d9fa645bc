#pragma once

#include <cstdint>
#include <string_view>

#include "slimming/run_context.h"

namespace quorvel::slimming {

// When the real-scene row Check2(resolutionIndex) is ticked, moves that
// resolution's image file; its companion file is never moved.
void Tsj(RunContext& run, std::string_view imageCode,
         std::int16_t resolutionIndex);

}  // namespace quorvel::slimming

#pragma once

#include <cstdint>
#include <string_view>

#include "slimming/run_context.h"

namespace quorvel::slimming {

// When the map row Check1(index) is ticked, moves the province's POI and then
// its RDCRS file out of POI_DATA; the row itself is left alone.
void poi2(RunContext& run, std::string_view code, std::int16_t index);

}  // namespace quorvel::slimming

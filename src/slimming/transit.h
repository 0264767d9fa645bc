#pragma once

#include <cstdint>
#include <string_view>

#include "slimming/run_context.h"

namespace quorvel::slimming {

// Moves the city's PT_DATA file when its province's transit row is ticked,
// then, in every case, captions that row with the city's name and disables
// it; the tick stays.
void PTD_kill(RunContext& run, std::string_view cityName, std::string_view code,
              std::int16_t provinceIndex);

}  // namespace quorvel::slimming

#pragma once

#include <cstdint>
#include <string>

#include "ui/form1.h"

namespace quorvel::survey {

// One province map: enables Check1(counter) when POI_DATA holds fileName,
// then moves the counter on.
void poi1(ui::Form1& form, const std::string& fileName,
          const std::string& caption);

// One real-scene file in MapDir: captions and enables Check2(row).
void Clds(ui::Form1& form, const std::string& fileName, std::int16_t row,
          const std::string& caption);

// One city's transit data: enables its province's transit row and captions
// it with the city's name.
void PTD_chk(ui::Form1& form, const std::string& cityName,
             const std::string& code, std::int16_t provinceIndex);

// Shows the size (bytes under MapDir) and enables exactly the rows whose data
// MapDir holds, then the side boxes and the run button. Ticks stay as they
// are.
void takeInventory(ui::Form1& form, std::uint64_t bytes);

// Measures every file a choice may move, as the size walk that came before
// read it (no second look at the card), and so gives the choices and the run
// button their measured tooltips.
void measureChoices(ui::Form1& form);

}  // namespace quorvel::survey

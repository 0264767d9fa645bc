#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form1.h"

// The files a run moves for each of the window's choices, relative to MapDir
// and spelled as the move spells them (the backup directory takes these
// spellings). The run's steps move what these name, and the window measures
// its choices by the same names: what a choice is said to free is what a run
// moves for it.
namespace quorvel::ui {

// A province's two files in POI_DATA: its POI file, then its RDCRS file.
std::vector<std::string> provinceMapFiles(std::string_view code);
// One city's transit file in PT_DATA.
std::string transitCityFile(std::string_view code);
// The camera step moves the HD edition's file while 高清 is selected, and
// the other editions' file otherwise.
bool movesHdCamera(const Form1& form);
std::string cameraFileFor(bool hd);

// A box whose tick has a run move files, and the files a run started now
// moves for it.
struct Choice {
  CheckBox* box = nullptr;
  std::vector<std::string> files;
};

// Every such box in the order the run takes them: the province map rows,
// the real-scene rows (the image only: the companion stays), the
// association file, the camera file of the edition shown, the transit rows
// (each city of the province), the small-road and the danger-road files.
std::vector<Choice> movingChoices(Form1& form);

// Every file some choice may move, whichever edition is shown.
std::vector<std::string> filesChoicesMayMove(Form1& form);

// The bytes of the files named, each file once however often it is named
// (names compare as the card does, without regard to case); a file not
// measured counts nothing.
std::uint64_t bytesOf(const std::vector<std::string>& names,
                      const MeasuredFiles& measured);

// What ticking the choice alone frees, and what the current ticks free
// (ticked boxes count enabled or not: the run reads only ticks); empty
// before a survey has measured the files.
std::optional<std::uint64_t> bytesFreedBy(const Form1& form,
                                          const Choice& choice);
std::optional<std::uint64_t> bytesFreedByTicks(Form1& form);

}  // namespace quorvel::ui

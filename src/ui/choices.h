#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// The boxes the selection rules tick along with box when it is ticked now:
// a province's transit row with its map row while the sync box is ticked.
std::vector<const CheckBox*> tickedAlongWith(const Form1& form,
                                             const CheckBox& box);

// How many of a choice's files a run leaves where they are, for one reason.
struct Staying {
  Stays why = Stays::No;
  std::size_t files = 0;
};

// What a run started now moves, choice by choice, for the ticks and the
// edition of the moment (ticked boxes count enabled or not: the run reads
// only ticks), as a survey measured the card: each file once however many
// choices name it (names compare as the card does, without regard to case),
// and none that is not there or that the run leaves where it is.
class RunPreview {
 public:
  RunPreview(Form1& form, const MeasuredFiles& measured);

  // movingChoices at the moment the preview was made.
  const std::vector<Choice>& choices() const { return choices_; }
  // What the current ticks move.
  std::uint64_t freedByTicks() const;
  // What ticking choice i adds to what the run moves, its companions by
  // the rules included: the run's figure after the tick less before. For a
  // ticked choice, what its tick adds to the other ticks.
  std::uint64_t freedBy(std::size_t i) const;
  // The files of choice i a run leaves where they are, by reason, in the
  // order of Stays; reasons with no file are left out.
  std::vector<Staying> staying(std::size_t i) const;

 private:
  std::uint64_t moved(const std::vector<bool>& ticked) const;

  std::vector<Choice> choices_;
  std::vector<bool> ticked_;
  std::vector<std::vector<std::size_t>> along_;  // choices ticked along
  std::vector<std::vector<std::size_t>> moves_;  // files a run moves
  std::vector<std::vector<Stays>> stays_;        // each file left, once
  std::vector<std::uint64_t> bytes_;             // by file
};

// What ticking the choice adds (RunPreview::freedBy), and what the current
// ticks free; empty before a survey has measured the files.
std::optional<std::uint64_t> bytesFreedBy(Form1& form, const Choice& choice);
std::optional<std::uint64_t> bytesFreedByTicks(Form1& form);

}  // namespace quorvel::ui

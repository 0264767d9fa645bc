#pragma once

#include <QObject>

namespace quorvel::view {

// While one exists, no user input reaches any window of the program: mouse
// buttons, wheel, keys, shortcuts, touch and the desktop's close request are
// dropped, not kept for later. Painting, the desktop's ping and timers go on.
// Nested holds count.
class InputHold {
 public:
  InputHold();
  ~InputHold();
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

  // Whether a hold exists now: a click that comes another way (through the
  // accessibility bus) asks this before it reaches the model.
  static bool active();
};

}  // namespace quorvel::view

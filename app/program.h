#pragma once

#include <cstddef>
#include <functional>

#include "platform/desktop_services.h"
#include "platform/file_system.h"
#include "ui/form1.h"
#include "ui/form2.h"

namespace quorvel {

// What a click that works on the card is about to do, for the window's
// progress: a survey, or a run with the number of moves its ticks ask for.
// Told before the handler and again (clickDone) after it; unset, as in the
// logic tests, nobody is told.
struct WorkWatch {
  std::function<void()> surveyClicked;
  std::function<void(std::size_t moves)> runClicked;
  std::function<void()> clickDone;
};

// The program without its toolkit: the window models with every handler
// attached. main() renders it; the logic tests drive it directly.
class Program {
 public:
  Program(platform::DesktopServices& desktop, platform::FileSystem& fs);

  // Creates the main window's state: runs Form_Load once.
  void start();

  WorkWatch watch;

  // Declared, so built, before the form, which keeps a reference to it for
  // its help button; members go in reverse order, so it also outlives the
  // form. Keep this order.
  ui::HelpWindow help;
  ui::Form1 form;
};

// The moves a run started now tries: one for each file its ticked choices
// name.
std::size_t movesTicked(ui::Form1& form);

}  // namespace quorvel

#pragma once

#include "platform/desktop_services.h"
#include "platform/file_system.h"
#include "ui/form1.h"
#include "ui/form2.h"

namespace quorvel {

// The program without its toolkit: the window models with every handler
// attached. main() renders it; the logic tests drive it directly.
class Program {
 public:
  Program(platform::DesktopServices& desktop, platform::FileSystem& fs);

  // Creates the main window's state: runs Form_Load once.
  void start();

  // Declared, so built, before the form, which keeps a reference to it for
  // its help button; members go in reverse order, so it also outlives the
  // form. Keep this order.
  ui::HelpWindow help;
  ui::Form1 form;
};

}  // namespace quorvel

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

  ui::HelpWindow help;
  ui::Form1 form;
};

}  // namespace quorvel

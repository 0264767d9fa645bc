#pragma once

#include <memory>

#include "platform/native_file_system.h"
#include "program.h"
#include "support/fake_desktop.h"

namespace quorvel::testing {

// The whole program on the real file system with a recording desktop,
// started as the executable starts it.
struct ProgramFixture {
  FakeDesktop desktop;
  std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
  Program program{desktop, *fs};
  ui::Form1& form = program.form;

  ProgramFixture() { program.start(); }
};

}  // namespace quorvel::testing

#include <gtest/gtest.h>

#include "main_window_wiring.h"
#include "platform/native_file_system.h"
#include "support/fake_desktop.h"

namespace quorvel {
namespace {

TEST(StartUp, RunsFormLoad) {
  testing::FakeDesktop desktop;
  auto fs = platform::makeNativeFileSystem();
  Program program(desktop, *fs);
  program.start();
  EXPECT_EQ(program.form.Check1[0].caption(), "北京 ");
}

}  // namespace
}  // namespace quorvel

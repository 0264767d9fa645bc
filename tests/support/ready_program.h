#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "program.h"
#include "support/fake_desktop.h"

namespace quorvel::testing {

// The program with its window as a survey of mapDir leaves it: MapDir in
// Label3 and the directory it names now recorded as surveyed, the side boxes
// and the run button enabled, the HD edition shown. The sync box is unticked so
// that every tick a test sets is its own. Runs on the native file system unless
// given another.
class ReadyProgram {
 public:
  explicit ReadyProgram(const std::string& mapDir,
                        platform::FileSystem* fs = nullptr);

  ui::Form1& form() { return program_.form; }

  // A click on "执 行 减 肥".
  void run();

  // The text of the one message a run shows ("" when none was shown).
  std::string summary() const;

  FakeDesktop desktop;

 private:
  std::unique_ptr<platform::FileSystem> native_;
  Program program_;
};

}  // namespace quorvel::testing

// The program with a recording desktop, as the tests build it: on the real
// file system unless a test brings another.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "program.h"
#include "support/fake_desktop.h"

namespace quorvel::testing {

// A Program around a FakeDesktop, not yet started.
class FakeDesktopProgram {
 public:
  FakeDesktopProgram(const FakeDesktopProgram&) = delete;
  FakeDesktopProgram& operator=(const FakeDesktopProgram&) = delete;

  FakeDesktop desktop;

 protected:
  // On borrowed when given, else on owned, else on the native file system.
  explicit FakeDesktopProgram(
      platform::FileSystem* borrowed,
      std::unique_ptr<platform::FileSystem> owned = nullptr);
  ~FakeDesktopProgram();

 private:
  // Declared before program, which uses it.
  std::unique_ptr<platform::FileSystem> owned_;

 public:
  Program program;
};

// The whole program on the real file system, started as the executable
// starts it.
struct ProgramFixture : FakeDesktopProgram {
  ProgramFixture();
  ui::Form1& form = program.form;
};

// The program with its window as a survey of mapDir leaves it: MapDir in
// Label3 and the directory it names now recorded as surveyed, the side boxes
// and the run button enabled, the HD edition shown. The sync box is unticked so
// that every tick a test sets is its own. Runs on the native file system unless
// given another.
class ReadyProgram : public FakeDesktopProgram {
 public:
  explicit ReadyProgram(const std::string& mapDir,
                        platform::FileSystem* fs = nullptr);

  ui::Form1& form() { return program.form; }

  // A click on "执 行 减 肥".
  void run();

  // The text of the one message a run shows ("" when none was shown).
  std::string summary() const;
};

// The program before start-up, for the survey tests: they choose the
// program's own directory first and then survey through the folder dialog.
class Surveyed : public FakeDesktopProgram {
 public:
  explicit Surveyed(std::unique_ptr<platform::FileSystem> fs = nullptr);

  // Start-up with the program's own directory set first.
  void start(std::string programDir = "/nonexistent-quorvel-program-dir");

  // Chooses dir in the folder dialog and surveys it.
  void survey(const std::string& dir);

  ui::Form1& form() { return program.form; }

  std::vector<int> busyAtMessages;  // busy depth while each message was up
};

}  // namespace quorvel::testing

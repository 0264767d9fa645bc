/*
 * Builds the program around a fake desktop in several states: started, set as after a survey, or
 * waiting for the test to start it. The base class picks the file system; the derived fixtures
 * then click the form's buttons or set its fields directly.
 */
#include "support/program_fixtures.h"

#include "platform/native_file_system.h"
#include "platform/path.h"

namespace quorvel::testing {

// Both initializers test borrowed, so *owned_ is read only when owned_ was filled.
FakeDesktopProgram::FakeDesktopProgram(
    platform::FileSystem* borrowed, std::unique_ptr<platform::FileSystem> owned)
    : owned_(borrowed ? nullptr
             : owned  ? std::move(owned)
                      : platform::makeNativeFileSystem()),
      program(desktop, borrowed ? *borrowed : *owned_) {}

FakeDesktopProgram::~FakeDesktopProgram() = default;

ProgramFixture::ProgramFixture() : FakeDesktopProgram(nullptr) {
  program.start();
}

ReadyProgram::ReadyProgram(const std::string& mapDir, platform::FileSystem* fs)
    : FakeDesktopProgram(fs) {
  program.start();
  ui::Form1& f = program.form;
  f.Label3.setCaption(mapDir);
  f.surveyedDirectory = f.fileSystem().holdDirectory(mapDir);
  f.surveyedParent = f.fileSystem().holdDirectory(platform::parentOf(mapDir));
  f.Check16.setValue(0);
  f.Option2.select();
  f.Check3.setEnabled(true);
  f.Check6.setEnabled(true);
  f.Check16.setEnabled(true);
  f.Command2.setEnabled(true);
}

void ReadyProgram::run() { program.form.Command2.click(); }

std::string ReadyProgram::summary() const {
  return desktop.messages.empty() ? std::string()
                                  : desktop.messages.back().text;
}

Surveyed::Surveyed(std::unique_ptr<platform::FileSystem> fs)
    : FakeDesktopProgram(nullptr, std::move(fs)) {
  // Set before start(), so that messages shown during start-up are recorded too.
  desktop.onMessage = [this](const RecordedMessage&) {
    busyAtMessages.push_back(desktop.busyDepth);
  };
}

void Surveyed::start(std::string programDir) {
  desktop.programDir = std::move(programDir);
  program.start();
}

void Surveyed::survey(const std::string& dir) {
  // The answer is queued first because the click opens the dialog that takes it.
  desktop.browseAnswers.push_back(dir);
  form().Command1.click();
}

}  // namespace quorvel::testing

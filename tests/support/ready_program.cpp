/*
 * Starts the program and sets its form by hand to the state that run() needs, without going
 * through a survey; summary() then reads the last recorded message.
 */
#include "support/ready_program.h"

#include <fstream>
#include <sstream>

#include "platform/native_file_system.h"
#include "support/install_fixture.h"

namespace quorvel::testing {

ReadyProgram::ReadyProgram(const std::string& mapDir, platform::FileSystem* fs)
    : native_(fs ? nullptr : platform::makeNativeFileSystem()),
      program_(desktop, fs ? *fs : *native_) {
  program_.start();
  ui::Form1& f = program_.form;
  f.Label3.setCaption(mapDir);
  // The id comes from the same file system the program uses, so that the two can be compared.
  f.surveyedDirectory = (fs ? *fs : *native_).directoryId(mapDir);
  f.Check16.setValue(0);
  f.Option2.select();
  f.Check3.setEnabled(true);
  f.Check6.setEnabled(true);
  f.Check16.setEnabled(true);
  f.Command2.setEnabled(true);
}

void ReadyProgram::run() { program_.form.Command2.click(); }

std::string ReadyProgram::summary() const {
  return desktop.messages.empty() ? std::string()
                                  : desktop.messages.back().text;
}

}  // namespace quorvel::testing

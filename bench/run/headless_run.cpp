// A whole slimming run without a window, for timing: every box ticked, the
// HD edition shown, the install directory given on the command line. Prints
// the summary.
#include <cstdio>
#include <string>

#include "platform/native_file_system.h"
#include "platform/path.h"
#include "program.h"
#include "support/fake_desktop.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s INSTALL_DIR\n", argv[0]);
    return 2;
  }
  quorvel::testing::FakeDesktop desktop;
  auto fs = quorvel::platform::makeNativeFileSystem();
  quorvel::Program program(desktop, *fs);
  program.start();

  quorvel::ui::Form1& f = program.form;
  f.Label3.setCaption(argv[1]);
  // As a survey leaves it: the directory the run must find again.
  f.surveyedDirectory = fs->holdDirectory(argv[1]);
  f.surveyedParent = fs->holdDirectory(quorvel::platform::parentOf(argv[1]));
  f.Option2.select();
  f.Check18.setValue(1);
  f.Check5.setValue(1);
  for (int i = 0; i < f.Check2.size(); ++i) f.Check2[i].setValue(1);
  for (quorvel::ui::CheckBox* box :
       {&f.Check3, &f.Check6, &f.Check7, &f.Check8, &f.Check9}) {
    box->setValue(1);
  }
  f.Command2.setEnabled(true);
  f.Command2.click();
  for (const auto& message : desktop.messages) {
    std::printf("%s\n", message.text.c_str());
  }
  return 0;
}

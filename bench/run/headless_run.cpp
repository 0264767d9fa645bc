// A whole slimming run without a window, for timing, the HD edition shown
// and the install directory given on the command line. Prints the summary.
//
//   quorvel-bench-run [--typical] INSTALL_DIR
//
// Every box is ticked, or with --typical a usual choice: the first 13
// provinces and their transit data, every real-scene image and the
// address-book copy.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/native_file_system.h"
#include "platform/path.h"
#include "program.h"
#include "support/fake_desktop.h"

namespace {

constexpr int kTypicalProvinces = 13;

void tickEverything(quorvel::ui::Form1& f) {
  f.Check18.setValue(1);
  f.Check5.setValue(1);
  for (int i = 0; i < f.Check2.size(); ++i) f.Check2[i].setValue(1);
  for (quorvel::ui::CheckBox* box :
       {&f.Check3, &f.Check6, &f.Check7, &f.Check8, &f.Check9}) {
    box->setValue(1);
  }
}

void tickTypical(quorvel::ui::Form1& f) {
  for (int i = 0; i < kTypicalProvinces; ++i) {
    f.Check1[i].setValue(1);
    f.Check4[i].setValue(1);
  }
  for (int i = 0; i < f.Check2.size(); ++i) f.Check2[i].setValue(1);
  f.Check7.setValue(1);
}

}  // namespace

int main(int argc, char** argv) {
  const bool typical = argc == 3 && std::string_view(argv[1]) == "--typical";
  if (argc != 2 && !typical) {
    std::fprintf(stderr, "usage: %s [--typical] INSTALL_DIR\n", argv[0]);
    return 2;
  }
  const char* installDir = argv[argc - 1];
  quorvel::testing::FakeDesktop desktop;
  auto fs = quorvel::platform::makeNativeFileSystem();
  quorvel::Program program(desktop, *fs);
  program.start();

  quorvel::ui::Form1& f = program.form;
  f.Label3.setCaption(installDir);
  // As a survey leaves it: the directory the run must find again.
  f.surveyedDirectory = fs->holdDirectory(installDir);
  f.surveyedParent = fs->holdDirectory(quorvel::platform::parentOf(installDir));
  f.Option2.select();
  if (typical) {
    tickTypical(f);
  } else {
    tickEverything(f);
  }
  f.Command2.setEnabled(true);
  f.Command2.click();
  for (const auto& message : desktop.messages) {
    std::printf("%s\n", message.text.c_str());
  }
  return 0;
}

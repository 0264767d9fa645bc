// Surveys one install directory as a user does, without a window: start-up,
// then a click on "选择凯立德所在目录" whose folder dialog answers DIR. Prints
// what the window then shows, so a run can be checked; exits 1 when the
// survey did not accept the directory.
//
//   survey_bench DIR
#include <cstdio>
#include <string>
#include <vector>

#include "own_process.h"
#include "platform/native_file_system.h"
#include "program.h"
#include "support/fake_desktop.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args =
      quorvel::bench::utf8Arguments(argc, argv);
  if (args.size() != 1) {
    std::fputs("usage: survey_bench DIR\n", stderr);
    return 2;
  }
  quorvel::testing::FakeDesktop desktop;
  desktop.programDir = quorvel::bench::ownDirectory();
  desktop.browseAnswers.push_back(args[0]);
  auto fs = quorvel::platform::makeNativeFileSystem();
  quorvel::Program program(desktop, *fs);
  program.start();
  quorvel::ui::Form1& form = program.form;
  form.Command1.click();
  for (const auto& message : desktop.messages) {
    std::fprintf(stderr, "message: %s\n", message.text.c_str());
  }
  if (desktop.endCount > 0) std::fputs("program ended\n", stderr);

  int provinces = 0, transit = 0, scenes = 0;
  for (int i = 0; i < form.Check1.size(); ++i)
    provinces += form.Check1[i].enabled();
  for (int i = 0; i < form.Check4.size(); ++i)
    transit += form.Check4[i].enabled();
  for (int i = 0; i < form.Check2.size(); ++i)
    scenes += form.Check2[i].enabled();
  std::printf("%s\n%s\nprovince rows %d, transit rows %d, real-scene rows %d\n",
              form.Label3.caption().c_str(), form.Label8.caption().c_str(),
              provinces, transit, scenes);
  return form.Command2.enabled() ? 0 : 1;
}

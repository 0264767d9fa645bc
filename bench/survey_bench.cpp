// Surveys one install directory as a user does, without a window: start-up,
// then a click on "选择凯立德所在目录" whose folder dialog answers DIR. Prints
// what the window then shows, so a run can be checked; exits 1 when the
// survey did not accept the directory.
//
//   survey_bench DIR
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/native_file_system.h"
#include "platform/path.h"
#include "program.h"
#include "support/fake_desktop.h"

namespace {

// The directory that holds this program, where "当前目录" looks.
std::string ownDirectory() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "/";
  return quorvel::platform::parentOf(std::string_view(exe, std::size_t(n)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: survey_bench DIR\n", stderr);
    return 2;
  }
  quorvel::testing::FakeDesktop desktop;
  desktop.programDir = ownDirectory();
  desktop.browseAnswers.push_back(argv[1]);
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

#include "program.h"

#include "slimming/run.h"
#include "survey/survey.h"

namespace quorvel {

Program::Program(platform::DesktopServices& desktop, platform::FileSystem& fs)
    : form(desktop, fs, help) {
  form.Command1.setOnClick([this] { survey::Command1_Click(form); });
  form.Command2.setOnClick([this] { slimming::Command2_Click(form); });
}

void Program::start() { form.Form_Load(); }

}  // namespace quorvel

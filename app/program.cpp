/*
 * Connects the form's two working buttons to their handlers and brackets each click with the
 * optional watch callbacks. A click announces its start, runs the survey or the run, then reports
 * clickDone. The callbacks are looked up at click time, so watch may be filled in after
 * construction.
 */
#include "program.h"

#include "slimming/run.h"
#include "survey/survey.h"
#include "ui/choices.h"

namespace quorvel {

namespace {

// Tells clickDone however the handler ends.
class ClickScope {
 public:
  explicit ClickScope(const WorkWatch& watch) : watch_(watch) {}
  ~ClickScope() {
    if (watch_.clickDone) watch_.clickDone();
  }
  ClickScope(const ClickScope&) = delete;
  ClickScope& operator=(const ClickScope&) = delete;

 private:
  const WorkWatch& watch_;
};

}  // namespace

Program::Program(platform::DesktopServices& desktop, platform::FileSystem& fs)
    : form(desktop, fs, help) {
  form.Command1.setOnClick([this] {
    if (watch.surveyClicked) watch.surveyClicked();
    ClickScope scope(watch);
    survey::Command1_Click(form);
  });
  form.Command2.setOnClick([this] {
    if (watch.runClicked) watch.runClicked(movesTicked(form));
    ClickScope scope(watch);
    slimming::Command2_Click(form);
  });
}

void Program::start() { form.Form_Load(); }

std::size_t movesTicked(ui::Form1& form) {
  std::size_t moves = 0;
  for (const ui::Choice& choice : ui::movingChoices(form)) {
    // A ticked choice naming two files adds 2, an unticked one nothing.
    if (choice.box->ticked()) moves += choice.files.size();
  }
  return moves;
}

}  // namespace quorvel

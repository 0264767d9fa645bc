#include "ui/form2.h"

#include "ui/window_design.h"

namespace quorvel::ui {

Form2::Form2() { applyDesign(form2Design()); }

void HelpWindow::show() {
  if (form_) {
    tell(Event::Raised);
    return;
  }
  form_ = std::make_unique<Form2>();
  form_->Command1.setOnClick([this] { close(); });
  tell(Event::Opened);
}

void HelpWindow::close() {
  if (!form_) return;
  // The view lets go of its widgets first; the model goes last.
  tell(Event::Closed);
  form_.reset();
}

}  // namespace quorvel::ui

#include "ui/form2.h"

#include "ui/window_design.h"

namespace quorvel::ui {

Form2::Form2()
    : controls_{&Label5, &Label3, &Label4, &Text1, &Text2, &Command1} {
  for (const ControlDesign& d : form2Design().controls) {
    if (Control* c = find(d.name)) {
      c->setCaption(d.caption);
      c->setTooltip(d.tooltip);
      c->setEnabled(d.enabled);
      c->setVisible(d.visible);
    }
  }
}

Control* Form2::find(std::string_view name) {
  for (Control* c : controls_) {
    if (c->name() == name) return c;
  }
  return nullptr;
}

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

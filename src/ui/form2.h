#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/controls.h"
#include "ui/window_model.h"

namespace quorvel::ui {

// The help window's model.
class Form2 : public WindowModel {
 public:
  Form2();

  Label Label5{*this, "Label5"};
  Label Label3{*this, "Label3"};
  Label Label4{*this, "Label4"};
  TextBox Text1{*this, "Text1"};
  TextBox Text2{*this, "Text2"};
  Button Command1{*this, "Command1"};
};

// At most one help window: modeless, built afresh from its design each time
// it opens, freed when it closes.
class HelpWindow {
 public:
  enum class Event { Opened, Raised, Closed };
  using Observer = std::function<void(Event)>;

  // Opens the window, or brings the open one to the front.
  void show();
  void close();

  bool isOpen() const { return form_ != nullptr; }
  Form2* form() { return form_.get(); }

  void setObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  void tell(Event event) {
    if (observer_) observer_(event);
  }

  std::unique_ptr<Form2> form_;
  Observer observer_;
};

}  // namespace quorvel::ui

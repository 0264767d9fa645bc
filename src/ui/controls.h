#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::ui {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Control;
class WindowModel;
// Told of every change of a control's state, so a view can follow it.
using ControlObserver = std::function<void(const Control&)>;

// The state of one control as the window model holds it. All logic reads and
// writes these; a view only mirrors them.
class Control {
 public:
  // A control of window joins its list of controls as it is made, so no
  // control of a window can be left out of it.
  Control(WindowModel& window, std::string name);
  // A control of no window, for a rule tried on its own.
  explicit Control(std::string name) : name_(std::move(name)) {}
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  const std::string& name() const { return name_; }

  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  bool visible() const { return visible_; }
  void setVisible(bool visible);

  const std::string& tooltip() const { return tooltip_; }
  void setTooltip(std::string tooltip);

  const std::optional<Rgb>& backColor() const { return backColor_; }
  void setBackColor(Rgb color);

  void setObserver(const ControlObserver* observer) { observer_ = observer; }

 protected:
  void notify() const;

 private:
  std::string name_;
  std::string caption_;
  std::string tooltip_;
  std::optional<Rgb> backColor_;
  bool enabled_ = true;
  bool visible_ = true;
  const ControlObserver* observer_ = nullptr;
};

// A check box: tick 0 or 1. Setting a new value runs the box's rule at once,
// nested, before the caller goes on; setting the value it has does nothing;
// disabled boxes are set like enabled ones.
class CheckBox : public Control {
 public:
  using Control::Control;

  int value() const { return value_; }
  bool ticked() const { return value_ == 1; }
  void setValue(int value);
  void setTicked(bool ticked) { setValue(ticked ? 1 : 0); }

  void setRule(std::function<void()> rule) { rule_ = std::move(rule); }

  // A user's click: toggles an enabled box and so runs its rule.
  void click();

 private:
  int value_ = 0;
  std::function<void()> rule_;
};

class OptionGroup;

// An option button of an exclusive group. Selecting one clears the others
// and runs its rule, whether the user or the program selects it.
class OptionButton : public Control {
 public:
  using Control::Control;

  bool selected() const { return selected_; }
  void select();
  void click();

  void setRule(std::function<void()> rule) { rule_ = std::move(rule); }

 private:
  friend class OptionGroup;
  void setSelected(bool selected);

  bool selected_ = false;
  OptionGroup* group_ = nullptr;
  std::function<void()> rule_;
};

class OptionGroup {
 public:
  void add(OptionButton& option);
  void clearExcept(const OptionButton& keep);

 private:
  std::vector<OptionButton*> members_;
};

// Buttons and link labels: a click on an enabled one runs its handler.
class Clickable : public Control {
 public:
  using Control::Control;
  void setOnClick(std::function<void()> handler) {
    onClick_ = std::move(handler);
  }
  void click();

 private:
  std::function<void()> onClick_;
};

using Button = Clickable;
using Label = Clickable;
using TextBox = Control;  // its caption is its text
using Frame = Control;
using Picture = Control;
using Line = Control;

}  // namespace quorvel::ui

#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string_view>

#include "ui/controls.h"
#include "ui/form2.h"
#include "view/window_widgets.h"

namespace quorvel::view {

// The help window's top-level widget: its close control closes the model.
class HelpWindowWidget : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindowWidget(ui::HelpWindow& help);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  ui::HelpWindow& help_;
};

// Follows the help window model: builds the window from its design when it
// opens, brings it to the front when asked again, lets it go when it closes.
// It opens centred, frame and all, on the screen the main window is on.
class HelpWindowView {
 public:
  explicit HelpWindowView(ui::HelpWindow& help, QWidget* mainWindow = nullptr);
  ~HelpWindowView();
  HelpWindowView(const HelpWindowView&) = delete;
  HelpWindowView& operator=(const HelpWindowView&) = delete;

  // The open help window, or null.
  QWidget* window() const { return window_; }
  QWidget* widget(std::string_view name) const;

 private:
  void open();
  void placeCentred();
  void bringToFront();
  void closed();
  void unbindModel();

  ui::HelpWindow& help_;
  QPointer<QWidget> mainWindow_;
  QPointer<HelpWindowWidget> window_;
  std::unique_ptr<WindowWidgets> widgets_;
};

}  // namespace quorvel::view

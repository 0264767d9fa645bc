#pragma once

#include <QWidget>
#include <string_view>

#include "ui/form1.h"
#include "view/window_widgets.h"

namespace quorvel::view {

// The main window: Form1's controls as widgets, at the height the model
// sets. Closing it unloads the form, which ends the program.
class MainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(ui::Form1& form);
  ~MainWindow() override;

  QWidget* widget(std::string_view name) const { return widgets_.widget(name); }

  // Places the window, title bar included, in the middle of its screen.
  void centreOnScreen();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void followHeight();

  ui::Form1& form_;
  WindowWidgets widgets_;
};

}  // namespace quorvel::view

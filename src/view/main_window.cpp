/*
 * Shows the form's controls in a fixed-size window and keeps it in step with the form. Changes
 * come in through two observers, one mirroring a control to its widget and one resizing the
 * window; the user's close goes back as Form_Unload().
 */
#include "view/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "view/app_icons.h"
#include "view/qt_text.h"

namespace quorvel::view {
namespace {

// The model's height includes the window chrome, which is taken off before twips become pixels.
int clientHeightPixels(int outerHeightTwips) {
  return (outerHeightTwips - ui::kWindowChromeTwips) / ui::kTwipsPerPixel;
}

}  // namespace

MainWindow::MainWindow(ui::Form1& form)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      form_(form),
      widgets_(ui::form1Design(), this,
               [&form](std::string_view name) { return form.find(name); }) {
  const ui::WindowDesign& design = ui::form1Design();
  setWindowTitle(toQString(design.title));
  setWindowIcon(mainWindowIcon());
  form_.setObserver(
      [this](const ui::Control& control) { widgets_.mirror(control); });
  form_.setHeightObserver([this] { followHeight(); });
  followHeight();
}

MainWindow::~MainWindow() {
  // Both observers use this window, and this body runs before widgets_ is destroyed, so no
  // callback finds it gone.
  form_.setObserver({});
  form_.setHeightObserver({});
}

void MainWindow::followHeight() {
  setFixedSize(ui::form1Design().clientWidth / ui::kTwipsPerPixel,
               clientHeightPixels(form_.outerHeight()));
}

void MainWindow::centreOnScreen() {
  QScreen* screen = this->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The model's outer height counts the title bar, which height() leaves out; move() places the
  // frame.
  const int outerHeight = form_.outerHeight() / ui::kTwipsPerPixel;
  move(area.center() - QPoint(width() / 2, outerHeight / 2));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  form_.Form_Unload();
}

}  // namespace quorvel::view

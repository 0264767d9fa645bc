/*
 * Keeps a help window on screen in step with its model. The model's events drive it: Opened builds
 * the widgets, Raised brings them forward, Closed takes them down. The window's close control goes
 * the other way, through closeEvent to help_.close(), and the window is let go once the model
 * reports Closed. The form's observer refers to this view, so it is cleared before the widgets or
 * the view go.
 */
#include "view/help_window_view.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "view/app_icons.h"
#include "view/qt_text.h"

namespace quorvel::view {

HelpWindowWidget::HelpWindowWidget(ui::HelpWindow& help)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      help_(help) {
  const ui::WindowDesign& design = ui::form2Design();
  setWindowTitle(toQString(design.title));
  setWindowIcon(helpWindowIcon());
  setFixedSize(design.clientWidth / ui::kTwipsPerPixel,
               design.clientHeight / ui::kTwipsPerPixel);
}

void HelpWindowWidget::closeEvent(QCloseEvent* event) {
  event->accept();
  help_.close();
}

HelpWindowView::HelpWindowView(ui::HelpWindow& help, QWidget* mainWindow)
    : help_(help), mainWindow_(mainWindow) {
  help_.setObserver([this](ui::HelpWindow::Event event) {
    switch (event) {
      case ui::HelpWindow::Event::Opened:
        open();
        return;
      case ui::HelpWindow::Event::Raised:
        bringToFront();
        return;
      case ui::HelpWindow::Event::Closed:
        closed();
        return;
    }
  });
  // A model opened before this view existed has no observer to tell, so its window is built here.
  if (help_.isOpen()) open();
}

HelpWindowView::~HelpWindowView() {
  // The model's callback is cut first, so no event can reach the view while it is being taken
  // apart.
  help_.setObserver({});
  unbindModel();
  delete window_.data();
}

QWidget* HelpWindowView::widget(std::string_view name) const {
  return widgets_ ? widgets_->widget(name) : nullptr;
}

void HelpWindowView::open() {
  ui::Form2* form = help_.form();
  // Without a form there is nothing to show, and a second Opened while the window exists must not
  // build another.
  if (!form || window_) return;
  window_ = new HelpWindowWidget(help_);
  widgets_ = std::make_unique<WindowWidgets>(
      ui::form2Design(), window_,
      [form](std::string_view name) { return form->find(name); });
  form->setObserver([this](const ui::Control& control) {
    if (widgets_) widgets_->mirror(control);
  });

  placeCentred();
  window_->show();
  if (QWidget* text = widgets_->widget("Text1")) text->setFocus();
  window_->raise();
  window_->activateWindow();
}

void HelpWindowView::placeCentred() {
  QScreen* screen = mainWindow_ ? mainWindow_->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // The window's own frame is known only once it is on screen; the main
  // window's stands in for it, with the same title bar and borders.
  QMargins frame;
  // With no visible main window the margins stay 0 and the client area alone is centred.
  if (mainWindow_ && mainWindow_->isVisible()) {
    const QRect outer = mainWindow_->frameGeometry();
    const QRect inner = mainWindow_->geometry();
    frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                     outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
  }
  // In an area 1920 wide, a client 400 wide with borders of 8 has an outer width of 416, and its
  // left edge lands (1920 - 416) / 2 = 752 from the area's.
  const QSize outer = window_->size().grownBy(frame);
  const QRect area = screen->availableGeometry();
  // A window's position is that of its frame.
  window_->move(area.left() + (area.width() - outer.width()) / 2,
                area.top() + (area.height() - outer.height()) / 2);
}

void HelpWindowView::bringToFront() {
  if (!window_) return;
  if (window_->isMinimized()) window_->showNormal();
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void HelpWindowView::closed() {
  unbindModel();
  widgets_.reset();
  if (window_) {
    // The close may come from a click inside the window: free it later.
    window_->hide();
    window_->deleteLater();
    // Cleared now, not when the deferred delete runs, so that an open() before then builds a new
    // window instead of returning early.
    window_ = nullptr;
  }
}

void HelpWindowView::unbindModel() {
  if (ui::Form2* form = help_.form()) form->setObserver({});
  if (widgets_) widgets_->detach();
}

}  // namespace quorvel::view

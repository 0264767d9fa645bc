/*
 * Polls every 50 ms for an active modal widget, which works because a dialog's own event loop
 * still runs timers, and gives it to the oldest queued answer or, with none queued, fails the
 * running test and closes it.
 */
#include "view/modal_watchdog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QProgressDialog>

namespace quorvel::testing {
namespace {
ModalWatchdog* instance = nullptr;
}

ModalWatchdog::ModalWatchdog() {
  instance = this;
  timer_.setInterval(50);
  connect(&timer_, &QTimer::timeout, this, &ModalWatchdog::check);
  timer_.start();
}

void ModalWatchdog::check() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == answering_) return;
  // The progress of long work on the card is meant to be up, and goes by
  // itself.
  if (qobject_cast<QProgressDialog*>(modal)) return;
  if (!answers_.empty()) {
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    // An answer may run the event loop and let the timer fire again; this mark keeps that nested
    // check from handling the same dialog twice.
    answering_ = modal;
    answer(modal);
    answering_ = nullptr;
    return;
  }
  ADD_FAILURE() << "an unexpected modal dialog is up: "
                << modal->metaObject()->className() << " \""
                << modal->windowTitle().toStdString() << "\"";
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->reject();
  } else {
    modal->close();
  }
}

ModalWatchdog::~ModalWatchdog() { instance = nullptr; }

ModalWatchdog& modalWatchdog() { return *instance; }

}  // namespace quorvel::testing

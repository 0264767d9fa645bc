#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace quorvel::testing {

// Keeps an unexpected modal dialog from hanging the window tests: whenever
// one is up and no test asked for it, the watchdog fails the running test
// and closes the dialog. A test that means to open one says how to answer
// it with expectModal. The progress of work on the card is expected.
class ModalWatchdog : public QObject {
 public:
  using Answer = std::function<void(QWidget* modal)>;

  ModalWatchdog();
  ~ModalWatchdog() override;

  void expectModal(Answer answer) { answers_.push_back(std::move(answer)); }
  // Expectations not met yet; a test checks this is 0 at its end.
  std::size_t pending() const { return answers_.size(); }
  void reset() { answers_.clear(); }

 private:
  void check();

  QTimer timer_;
  std::deque<Answer> answers_;
  QWidget* answering_ = nullptr;
};

// The one watchdog, made by the tests' main().
ModalWatchdog& modalWatchdog();

}  // namespace quorvel::testing

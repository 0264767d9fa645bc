#pragma once

#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/file_system.h"
#include "view/card_thread.h"

namespace quorvel::view {

// What the window shows of long work on the card: after half a second of a
// survey or a run, a window-modal progress without a cancel button says what
// is being done and how far it has come; when no call to the card has
// returned for three seconds, it says the card does not answer. Work that
// ends sooner shows nothing. The texts are read from the calls and the walk's
// counter at most every 50 ms, never by a call to the card.
class WorkProgress : public CardWaitWatcher {
 public:
  // card: the file system whose walk counter the survey shows.
  explicit WorkProgress(const platform::FileSystem& card);
  ~WorkProgress() override;
  WorkProgress(const WorkProgress&) = delete;
  WorkProgress& operator=(const WorkProgress&) = delete;

  void setWindow(QWidget* window) { window_ = window; }

  // The click that is about to work on the card; the run names the moves
  // its ticks ask for.
  void surveyClicked();
  void runClicked(std::size_t moves);
  void clickDone();

  // The busy cursor's span: the progress counts from its start and goes
  // at its end, before any message.
  void busyBegins();
  void busyEnds();

  // What the calls to the card are doing.
  void moveBegins() { ++movesBegun_; }
  void measureBegins() { measuring_ = true; }

  void waitBegins() override;
  void waitEnds() override;

  // The progress shown now, or null.
  QProgressDialog* dialog() const { return dialog_; }

 private:
  enum class Work { None, Survey, Run };
  using Clock = std::chrono::steady_clock;

  void tick();
  QString text(bool silent) const;
  void show();
  void update(bool silent);
  void close();

  const platform::FileSystem& card_;
  QPointer<QWidget> window_;
  QTimer timer_;
  Work work_ = Work::None;
  std::size_t moves_ = 0;
  std::size_t movesBegun_ = 0;
  bool measuring_ = false;
  bool busy_ = false;
  bool heldInput_ = false;        // the events were served during this work
  bool saidSilent_ = false;       // the progress says the card does not answer
  Clock::time_point since_;       // of the busy span, or of a wait outside it
  Clock::time_point lastAnswer_;  // a call returned or the walk went on
  std::uint64_t walkedAtStart_ = 0;
  std::uint64_t walkedSeen_ = 0;
  QPointer<QProgressDialog> dialog_;
  QProgressBar* bar_ = nullptr;
};

}  // namespace quorvel::view

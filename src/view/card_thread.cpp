#include "view/card_thread.h"

#include <QCoreApplication>
#include <cassert>

#include "view/input_hold.h"

namespace quorvel::view {
namespace {

using Clock = std::chrono::steady_clock;

// How long a call may take before the window's thread serves its events
// while waiting, and how long it may go without serving them at all: well
// within the quarter second the desktop may wait for an answer.
constexpr auto kQuickCall = std::chrono::milliseconds(2);
constexpr auto kServeEvery = std::chrono::milliseconds(50);

}  // namespace

CardThread::CardThread()
    : lastServed_(Clock::now()), worker_([this] { work(); }) {}

CardThread::~CardThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  jobGiven_.notify_one();
  worker_.join();
}

void CardThread::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    jobGiven_.wait(lock, [this] { return job_ || stopping_; });
    if (!job_) return;
    const std::function<void()>& job = *job_;
    lock.unlock();
    std::exception_ptr thrown;
    try {
      job();
    } catch (...) {
      thrown = std::current_exception();
    }
    lock.lock();
    job_ = nullptr;
    thrown_ = thrown;
    finished_ = true;
    jobDone_.notify_one();
    // Wakes the window's thread if it sleeps in its event loop.
    QMetaObject::invokeMethod(
        this, [] {}, Qt::QueuedConnection);
  }
}

bool CardThread::done() {
  std::lock_guard lock(mutex_);
  return finished_;
}

void CardThread::run(const std::function<void()>& job) {
  std::unique_lock lock(mutex_);
  // A second call while one runs would mean input reached a handler.
  assert(finished_);
  job_ = &job;
  finished_ = false;
  jobGiven_.notify_one();
  const bool quick =
      jobDone_.wait_for(lock, kQuickCall, [this] { return finished_; });
  lock.unlock();
  if (!quick || Clock::now() - lastServed_ >= kServeEvery) serveUntilDone();
  lock.lock();
  if (std::exception_ptr thrown = std::exchange(thrown_, nullptr)) {
    std::rethrow_exception(thrown);
  }
}

void CardThread::serveUntilDone() {
  InputHold hold;
  if (watcher_) watcher_->waitBegins();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  while (!done()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  lastServed_ = Clock::now();
  if (watcher_) watcher_->waitEnds();
}

}  // namespace quorvel::view

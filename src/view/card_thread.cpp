#include "view/card_thread.h"

#include <QCoreApplication>
#include <cassert>
#include <thread>

#include "view/input_hold.h"

namespace quorvel::view {
namespace {

using Clock = std::chrono::steady_clock;

// How long a call may take before the window's thread serves its events
// while waiting, and how long it may go without serving them at all: well
// within the quarter second the desktop may wait for an answer.
constexpr auto kQuickCall = std::chrono::milliseconds(2);
constexpr auto kServeEvery = std::chrono::milliseconds(50);
// Most calls are answered from memory in microseconds: each side looks out
// for the other this long before it sleeps, which spares the two thread
// switches such a call would otherwise cost.
constexpr auto kLookOut = std::chrono::microseconds(100);

bool lookOutFor(const std::atomic<bool>& flag) {
  const Clock::time_point until = Clock::now() + kLookOut;
  while (!flag.load(std::memory_order_acquire)) {
    if (Clock::now() >= until) return false;
    std::this_thread::yield();
  }
  return true;
}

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
    if (!job_ && !stopping_) {
      lock.unlock();
      lookOutFor(jobWaiting_);
      lock.lock();
    }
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
    jobWaiting_.store(false, std::memory_order_relaxed);
    thrown_ = thrown;
    finished_ = true;
    jobFinished_.store(true, std::memory_order_release);
    jobDone_.notify_one();
    // Wakes the window's thread where it may sleep in its event loop; a
    // quick call it waits for otherwise costs no event.
    if (serving_)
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
  jobFinished_.store(false, std::memory_order_relaxed);
  jobWaiting_.store(true, std::memory_order_release);
  jobGiven_.notify_one();
  lock.unlock();
  bool quick = lookOutFor(jobFinished_);
  lock.lock();
  if (!quick) {
    quick = jobDone_.wait_for(lock, kQuickCall, [this] { return finished_; });
  }
  lock.unlock();
  if (!quick || Clock::now() - lastServed_ >= kServeEvery) serveUntilDone();
  lock.lock();
  if (std::exception_ptr thrown = std::exchange(thrown_, nullptr)) {
    std::rethrow_exception(thrown);
  }
}

void CardThread::serveUntilDone() {
  {
    std::lock_guard lock(mutex_);
    serving_ = true;
  }
  InputHold hold;
  if (watcher_) watcher_->waitBegins();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  while (!done()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  {
    std::lock_guard lock(mutex_);
    serving_ = false;
  }
  lastServed_ = Clock::now();
  if (watcher_) watcher_->waitEnds();
}

}  // namespace quorvel::view

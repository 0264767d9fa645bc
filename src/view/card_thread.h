#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace quorvel::view {

// Told when the window's thread starts serving its events while a call to
// the card runs, and when it stops.
class CardWaitWatcher {
 public:
  virtual ~CardWaitWatcher() = default;
  virtual void waitBegins() = 0;
  virtual void waitEnds() = 0;
};

// Here runs the line between the two threads. The window's thread hands each
// call to the card to the one worker thread and waits for its result; the
// call runs on the worker and touches nothing else, so the window model and
// the widgets are only ever touched on the window's thread. While it waits,
// the window's thread serves its events (painting, the desktop's ping,
// timers) under an InputHold, so no input reaches a window before the
// handler that made the call has ended. A call that returns within a few
// milliseconds is waited for without serving, as long as the events were
// served recently, so a fast card costs no more than before.
class CardThread : public QObject {
 public:
  CardThread();
  // Waits for a call still running: the program does not end in the middle
  // of a move.
  ~CardThread() override;
  CardThread(const CardThread&) = delete;
  CardThread& operator=(const CardThread&) = delete;

  void setWatcher(CardWaitWatcher* watcher) { watcher_ = watcher; }

  // Runs job on the worker and returns once it has, rethrowing what it
  // threw. Called on the window's thread only, never from within a job.
  void run(const std::function<void()>& job);

  template <class Call>
  std::invoke_result_t<Call&> call(Call&& call) {
    using Result = std::invoke_result_t<Call&>;
    if constexpr (std::is_void_v<Result>) {
      run(call);
    } else {
      std::optional<Result> result;
      run([&] { result.emplace(call()); });
      return std::move(*result);
    }
  }

 private:
  void work();
  bool done();
  void serveUntilDone();

  std::mutex mutex_;
  std::condition_variable jobGiven_;
  std::condition_variable jobDone_;
  const std::function<void()>* job_ = nullptr;
  bool finished_ = true;
  bool stopping_ = false;
  bool serving_ = false;  // the window's thread serves its events meanwhile
  // job_ given and finished_, for looking out without the lock.
  std::atomic<bool> jobWaiting_{false};
  std::atomic<bool> jobFinished_{true};
  std::exception_ptr thrown_;
  CardWaitWatcher* watcher_ = nullptr;
  std::chrono::steady_clock::time_point lastServed_;
  std::thread worker_;
};

}  // namespace quorvel::view

/*
 * Delays calls to a file system through a hook that counts the call, picks its wait and sleeps.
 */
#include "support/waiting_file_system.h"

#include <thread>

namespace quorvel::testing {

WaitingFileSystem::WaitingFileSystem(platform::FileSystem& real, Wait each)
    : ObservedFileSystem(real), each_(each) {
  before = [this](std::string_view call, std::string_view) {
    waitBefore(call);
  };
}

void WaitingFileSystem::setWaitForEvery(Wait wait) {
  std::lock_guard lock(mutex_);
  each_ = wait;
}

void WaitingFileSystem::setWait(std::string call, Wait wait) {
  std::lock_guard lock(mutex_);
  waits_[std::move(call)] = wait;
}

void WaitingFileSystem::holdNext(std::string call, Wait wait) {
  std::lock_guard lock(mutex_);
  holds_[std::move(call)] = wait;
}

int WaitingFileSystem::begun(std::string_view call) const {
  std::lock_guard lock(mutex_);
  const auto found = begun_.find(call);
  return found == begun_.end() ? 0 : found->second;
}

std::map<std::string, int, std::less<>> WaitingFileSystem::begun() const {
  std::lock_guard lock(mutex_);
  return begun_;
}

void WaitingFileSystem::waitBefore(std::string_view call) {
  Wait wait = each_;
  {
    std::lock_guard lock(mutex_);
    // Counted before the sleep, so begun() already shows a call that is still waiting.
    ++begun_[std::string(call)];
    // A hold wins over the wait set for the name and is used up: after setWait("move", 50ms) and
    // holdNext("move", 2000ms), moves wait 2000, 50, 50 ms.
    if (const auto hold = holds_.find(call); hold != holds_.end()) {
      wait = hold->second;
      holds_.erase(hold);
    } else if (const auto set = waits_.find(call); set != waits_.end()) {
      wait = set->second;
    }
  }
  // Outside the lock, so other threads can count calls or change waits meanwhile.
  std::this_thread::sleep_for(wait);
}

}  // namespace quorvel::testing

#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "support/observed_file_system.h"

namespace quorvel::testing {

// A card that is slow to answer: every call waits before it reaches the real
// file system, as long as set for its name ("treeSize", "move", ... as
// ObservedFileSystem names them) or else the wait for every call. The waits
// may be changed, and calls counted, from another thread than the one that
// calls.
class WaitingFileSystem : public ObservedFileSystem {
 public:
  using Wait = std::chrono::milliseconds;

  WaitingFileSystem(platform::FileSystem& real, Wait each);

  void setWaitForEvery(Wait wait);
  void setWait(std::string call, Wait wait);
  // The next call of that name waits this long instead, once: a card that
  // stops answering for a while.
  void holdNext(std::string call, Wait wait);
  // The calls of that name begun so far, and of every name.
  int begun(std::string_view call) const;
  std::map<std::string, int, std::less<>> begun() const;

 private:
  void waitBefore(std::string_view call);

  mutable std::mutex mutex_;
  Wait each_;
  std::map<std::string, Wait, std::less<>> waits_;
  std::map<std::string, Wait, std::less<>> holds_;
  std::map<std::string, int, std::less<>> begun_;
};

}  // namespace quorvel::testing

#pragma once

#include "platform/file_system.h"
#include "view/card_thread.h"
#include "view/off_thread_file_system.h"
#include "view/work_progress.h"

namespace quorvel::view {

// The card's work off the window's thread, put together: the worker, the
// progress that follows the waits, and the file system the program is given.
// It must outlive every user of fileSystem(), held directories included.
class CardWork {
 public:
  explicit CardWork(platform::FileSystem& card)
      : progress_(card), fileSystem_(card, thread_, progress_) {
    thread_.setWatcher(&progress_);
  }

  platform::FileSystem& fileSystem() { return fileSystem_; }
  WorkProgress& progress() { return progress_; }

 private:
  CardThread thread_;
  WorkProgress progress_;
  OffThreadFileSystem fileSystem_;
};

}  // namespace quorvel::view

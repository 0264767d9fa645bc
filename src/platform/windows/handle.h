// One owner for each handle Windows gives: closed once, when the owner goes.
#pragma once

#include <windows.h>

#include <utility>

namespace quorvel::platform {

template <typename Closer>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE h) : h_(h) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : h_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = other.release();
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  // CreateFileW and FindFirstFileExW both fail with INVALID_HANDLE_VALUE.
  explicit operator bool() const {
    return h_ != INVALID_HANDLE_VALUE && h_ != nullptr;
  }
  HANDLE get() const { return h_; }
  HANDLE release() { return std::exchange(h_, INVALID_HANDLE_VALUE); }
  void reset() {
    if (*this) Closer::close(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

struct CloseFileHandle {
  static void close(HANDLE h) { CloseHandle(h); }
};
struct CloseFindHandle {
  static void close(HANDLE h) { FindClose(h); }
};

// From CreateFileW, CreateProcessW and the like.
using FileHandle = UniqueHandle<CloseFileHandle>;
// From FindFirstFileExW.
using FindHandle = UniqueHandle<CloseFindHandle>;

}  // namespace quorvel::platform

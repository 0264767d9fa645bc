#pragma once

#include <string>
#include <vector>

#include "support/install_fixture.h"

namespace quorvel::testing {

// Runs a program (searched on PATH) and waits; output goes to *output.
int runProgram(const std::vector<std::string>& argv,
               std::string* output = nullptr);

// A file system mounted on a fresh directory for the life of the object and
// unmounted when it goes, also when the test fails. When it cannot be had,
// mounted() is false and whyNot() says why: the test skips with that reason.
class ScopedMount {
 public:
  ScopedMount(const ScopedMount&) = delete;
  ScopedMount& operator=(const ScopedMount&) = delete;
  virtual ~ScopedMount();

  bool mounted() const { return mounted_; }
  const std::string& whyNot() const { return whyNot_; }
  std::string dir() const { return (scratch_.path() / "mnt").string(); }

 protected:
  ScopedMount();
  void fail(std::string why) { whyNot_ = std::move(why); }
  void succeed() { mounted_ = true; }
  std::string scratchPath(const char* name) const {
    return (scratch_.path() / name).string();
  }
  // Unmounts; each kind of mount knows how.
  virtual void unmount();

 private:
  TempDir scratch_;
  bool mounted_ = false;
  std::string whyNot_;
};

// A tmpfs of the given size ("64k"), the full card.
class Tmpfs : public ScopedMount {
 public:
  explicit Tmpfs(const std::string& size);
  ~Tmpfs() override { unmount(); }
};

}  // namespace quorvel::testing

// A card whose file system stores no inode numbers: exFAT through FUSE, which
// numbers a directory afresh once the system has forgotten it. On Linux it is
// mounted for the test; under Wine it is mounted on the Unix side and mapped
// as a drive.
#pragma once

#include <memory>
#include <string>

namespace quorvel::testing {

class RenumberingCard {
 public:
  RenumberingCard();
  ~RenumberingCard();
  RenumberingCard(const RenumberingCard&) = delete;
  RenumberingCard& operator=(const RenumberingCard&) = delete;

  // When the card cannot be had, mounted() is false and whyNot() says why,
  // for the test to skip with.
  bool mounted() const;
  const std::string& whyNot() const;

  // The card's root as the program's paths name it, for joinPath: the
  // mount point, or a drive as "X:".
  std::string dir() const;

  // Makes the system forget every inode nothing holds, as memory pressure
  // does; false when the test cannot ask for that.
  bool forgetInodes();

  // Unmounts the card now, as a user removing it would; false while
  // something holds it (it then stays mounted).
  bool unmount();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvel::testing

/*
 * Passes questions about the card to the ExfatCard behind impl_, and asks the kernel directly to
 * forget inodes or to unmount.
 */
#include "support/renumbering_card.h"

#include <sys/mount.h>
#include <unistd.h>

#include <fstream>

#include "support/posix/mounts.h"

namespace quorvel::testing {

struct RenumberingCard::Impl {
  ExfatCard card;
};

RenumberingCard::RenumberingCard() : impl_(std::make_unique<Impl>()) {}
RenumberingCard::~RenumberingCard() = default;

bool RenumberingCard::mounted() const { return impl_->card.mounted(); }
const std::string& RenumberingCard::whyNot() const {
  return impl_->card.whyNot();
}
std::string RenumberingCard::dir() const { return impl_->card.dir(); }

bool RenumberingCard::forgetInodes() {
  ::sync();
  // Dirty inodes are not dropped, hence the sync first; good() after the flush tells whether the
  // write was accepted.
  std::ofstream drop("/proc/sys/vm/drop_caches");
  drop << "2\n";
  drop.flush();
  return drop.good();
}

bool RenumberingCard::unmount() { return ::umount2(dir().c_str(), 0) == 0; }

}  // namespace quorvel::testing

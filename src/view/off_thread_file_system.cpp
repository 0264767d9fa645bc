/*
 * Stands in for the real file system and passes calls on to card_ through CardThread::call(), so
 * that the disk work runs on the worker while the caller waits. The lambdas take their arguments
 * by reference, which holds because call() returns only after the job has ended. Results come back
 * by move, and what card_ throws is rethrown to the caller. Jobs run one at a time: a timer or
 * other event served during a wait must not call in here, since CardThread::run() asserts that no
 * job is under way.
 */
#include "view/off_thread_file_system.h"

namespace quorvel::view {
namespace {

// A directory held on the worker's side, and let go there too: closing it
// is a call to the card.
class OffThreadHeld : public platform::HeldDirectory {
 public:
  // Takes over the directory; the thread is only referred to and must outlive this object, whose
  // destructor still needs it.
  OffThreadHeld(std::unique_ptr<platform::HeldDirectory> held,
                CardThread& thread)
      : held_(std::move(held)), thread_(thread) {}
  ~OffThreadHeld() override {
    // Releases on the worker and waits for it, so held_ is already empty when the member itself is
    // destroyed on the caller's thread.
    thread_.call([this] { held_.reset(); });
  }
  // Answered on the caller's thread, unlike deletionPending(): no job is handed over.
  platform::DirectoryId id() const override { return held_->id(); }
  bool deletionPending() const override {
    return thread_.call([this] { return held_->deletionPending(); });
  }

 private:
  std::unique_ptr<platform::HeldDirectory> held_;
  CardThread& thread_;
};

}  // namespace

bool OffThreadFileSystem::isOrdinaryFile(std::string_view dir,
                                         std::string_view relative) {
  return thread_.call([&] { return card_.isOrdinaryFile(dir, relative); });
}

std::vector<std::string> OffThreadFileSystem::ordinaryFilesNamed(
    std::string_view dir, std::string_view relative) {
  return thread_.call([&] { return card_.ordinaryFilesNamed(dir, relative); });
}

bool OffThreadFileSystem::hasEntryWithPrefix(std::string_view dir,
                                             std::string_view prefix) {
  return thread_.call([&] { return card_.hasEntryWithPrefix(dir, prefix); });
}

std::optional<platform::LocalDate> OffThreadFileSystem::modifiedDate(
    std::string_view dir, std::string_view relative) {
  // An empty answer survives the trip: call() wraps it in an optional of its own and unwraps only
  // that one.
  return thread_.call([&] { return card_.modifiedDate(dir, relative); });
}

std::optional<std::uint64_t> OffThreadFileSystem::treeSize(
    std::string_view dir) {
  // Given before the job is handed over, so that the notice comes ahead of the waitBegins() a slow
  // call leads to.
  progress_.measureBegins();
  return thread_.call([&] { return card_.treeSize(dir); });
}

std::optional<std::uint64_t> OffThreadFileSystem::fileSize(
    std::string_view dir, std::string_view relative) {
  return thread_.call([&] { return card_.fileSize(dir, relative); });
}

bool OffThreadFileSystem::createDirectory(std::string_view dir,
                                          std::string_view name,
                                          platform::LinkPolicy policy) {
  return thread_.call([&] { return card_.createDirectory(dir, name, policy); });
}

bool OffThreadFileSystem::clearAttributes(std::string_view dir,
                                          std::string_view relative) {
  return thread_.call([&] { return card_.clearAttributes(dir, relative); });
}

platform::MoveResult OffThreadFileSystem::moveNoReplace(
    std::string_view fromDir, std::string_view toDir,
    std::string_view relative) {
  // As in treeSize(), the notice has to come before the job; copyReplacing() gives none.
  progress_.moveBegins();
  return thread_.call(
      [&] { return card_.moveNoReplace(fromDir, toDir, relative); });
}

platform::CopyResult OffThreadFileSystem::copyReplacing(
    std::string_view fromDir, std::string_view toDir,
    std::string_view relative) {
  return thread_.call(
      [&] { return card_.copyReplacing(fromDir, toDir, relative); });
}

bool OffThreadFileSystem::isRootDirectory(std::string_view dir) {
  return thread_.call([&] { return card_.isRootDirectory(dir); });
}

std::optional<platform::DirectoryId> OffThreadFileSystem::directoryId(
    std::string_view dir) {
  return thread_.call([&] { return card_.directoryId(dir); });
}

std::optional<platform::DirectoryId> OffThreadFileSystem::pinDirectory(
    std::string_view dir) {
  return thread_.call([&] { return card_.pinDirectory(dir); });
}

void OffThreadFileSystem::unpinDirectories() {
  thread_.call([&] { card_.unpinDirectories(); });
}

std::unique_ptr<platform::HeldDirectory> OffThreadFileSystem::holdDirectory(
    std::string_view dir) {
  auto held = thread_.call([&] { return card_.holdDirectory(dir); });
  // A null stays null instead of being wrapped, because id() and deletionPending() go through
  // held_ without testing it.
  if (!held) return nullptr;
  return std::make_unique<OffThreadHeld>(std::move(held), thread_);
}

std::optional<bool> OffThreadFileSystem::liesWithin(
    std::string_view dir, const platform::DirectoryId& ancestor) {
  return thread_.call([&] { return card_.liesWithin(dir, ancestor); });
}

platform::DirectoryLook OffThreadFileSystem::lookInto(
    std::string_view dir, std::string_view relative) {
  return thread_.call([&] { return card_.lookInto(dir, relative); });
}

bool OffThreadFileSystem::linkedInBoth(std::string_view fromDir,
                                       std::string_view toDir,
                                       std::string_view relative) {
  return thread_.call(
      [&] { return card_.linkedInBoth(fromDir, toDir, relative); });
}

std::optional<std::uint64_t> OffThreadFileSystem::volumeOf(
    std::string_view dir, std::string_view relative) {
  return thread_.call([&] { return card_.volumeOf(dir, relative); });
}

void OffThreadFileSystem::openListingCache() {
  // The cache is opened and closed on the worker too, in order with the calls made in between.
  thread_.call([&] { card_.openListingCache(); });
}

void OffThreadFileSystem::closeListingCache() {
  thread_.call([&] { card_.closeListingCache(); });
}

}  // namespace quorvel::view

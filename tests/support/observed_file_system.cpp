/*
 * Forwards file system calls to real_, each after tell has reported it to the test's callback.
 * Because the report comes first, a callback can alter the disk and the real call then meets the
 * altered state; if the callback throws, the real call is not made. Arguments and results pass
 * through unchanged, and calls that real_ makes on itself are not reported.
 */
#include "support/observed_file_system.h"

namespace quorvel::testing {

bool ObservedFileSystem::isOrdinaryFile(std::string_view dir,
                                        std::string_view relative) {
  // Only the relative name is reported, so a callback cannot tell from it which dir was meant.
  tell("isOrdinaryFile", relative);
  return real_.isOrdinaryFile(dir, relative);
}

bool ObservedFileSystem::hasEntryWithPrefix(std::string_view dir,
                                            std::string_view prefix) {
  // The name reported here is the prefix searched for, not the name of an existing entry.
  tell("hasEntryWithPrefix", prefix);
  return real_.hasEntryWithPrefix(dir, prefix);
}

std::optional<platform::LocalDate> ObservedFileSystem::modifiedDate(
    std::string_view dir, std::string_view relative) {
  tell("modifiedDate", relative);
  return real_.modifiedDate(dir, relative);
}

std::optional<std::uint64_t> ObservedFileSystem::treeSize(
    std::string_view dir) {
  // With no relative name to give, the directory path itself is reported.
  tell("treeSize", dir);
  return real_.treeSize(dir);
}

std::optional<std::uint64_t> ObservedFileSystem::fileSize(
    std::string_view dir, std::string_view relative) {
  tell("fileSize", relative);
  return real_.fileSize(dir, relative);
}

bool ObservedFileSystem::createDirectory(std::string_view dir,
                                         std::string_view name,
                                         platform::LinkPolicy policy) {
  // The link policy is passed on but not shown to the callback.
  tell("createDirectory", name);
  return real_.createDirectory(dir, name, policy);
}

bool ObservedFileSystem::clearAttributes(std::string_view dir,
                                         std::string_view relative) {
  tell("clearAttributes", relative);
  return real_.clearAttributes(dir, relative);
}

platform::MoveResult ObservedFileSystem::moveNoReplace(
    std::string_view fromDir, std::string_view toDir,
    std::string_view relative) {
  // Reported as "move", not under the method's name; a callback comparing against "moveNoReplace"
  // would never match. Neither directory is reported, so a move out and a move back of the same
  // file look alike.
  tell("move", relative);
  return real_.moveNoReplace(fromDir, toDir, relative);
}

platform::CopyResult ObservedFileSystem::copyReplacing(
    std::string_view fromDir, std::string_view toDir,
    std::string_view relative) {
  // Reported as "copy", again without its direction.
  tell("copy", relative);
  return real_.copyReplacing(fromDir, toDir, relative);
}

bool ObservedFileSystem::isRootDirectory(std::string_view dir) {
  tell("isRootDirectory", dir);
  return real_.isRootDirectory(dir);
}

std::vector<std::string> ObservedFileSystem::ordinaryFilesNamed(
    std::string_view dir, std::string_view relative) {
  tell("ordinaryFilesNamed", relative);
  return real_.ordinaryFilesNamed(dir, relative);
}

std::optional<platform::DirectoryId> ObservedFileSystem::directoryId(
    std::string_view dir) {
  tell("directoryId", dir);
  return real_.directoryId(dir);
}

std::optional<platform::DirectoryId> ObservedFileSystem::pinDirectory(
    std::string_view dir) {
  tell("pinDirectory", dir);
  return real_.pinDirectory(dir);
}

void ObservedFileSystem::unpinDirectories() {
  // There is no argument to report, so the callback gets an empty name and must not take it for a
  // path.
  tell("unpinDirectories", "");
  real_.unpinDirectories();
}

std::unique_ptr<platform::HeldDirectory> ObservedFileSystem::holdDirectory(
    std::string_view dir) {
  tell("holdDirectory", dir);
  // The caller receives the real holder, not a wrapped one, so the callback sees the directory
  // being taken but not its release.
  return real_.holdDirectory(dir);
}

std::optional<bool> ObservedFileSystem::liesWithin(
    std::string_view dir, const platform::DirectoryId& ancestor) {
  // Reports the directory being tested; the ancestor's identity stays out of the report.
  tell("liesWithin", dir);
  return real_.liesWithin(dir, ancestor);
}

void ObservedFileSystem::openListingCache() {
  // Opening and closing the cache are both reported with an empty name, which lets a test check
  // where other calls fall between them.
  tell("openListingCache", "");
  real_.openListingCache();
}

void ObservedFileSystem::closeListingCache() {
  tell("closeListingCache", "");
  real_.closeListingCache();
}

platform::DirectoryLook ObservedFileSystem::lookInto(
    std::string_view dir, std::string_view relative) {
  tell("lookInto", relative);
  return real_.lookInto(dir, relative);
}

bool ObservedFileSystem::linkedInBoth(std::string_view fromDir,
                                      std::string_view toDir,
                                      std::string_view relative) {
  // One relative name stands for the entry in both directories.
  tell("linkedInBoth", relative);
  return real_.linkedInBoth(fromDir, toDir, relative);
}

std::optional<std::uint64_t> ObservedFileSystem::volumeOf(
    std::string_view dir, std::string_view relative) {
  tell("volumeOf", relative);
  return real_.volumeOf(dir, relative);
}

}  // namespace quorvel::testing

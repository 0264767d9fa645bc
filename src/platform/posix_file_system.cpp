// Placeholder until the POSIX services land.
#include "platform/native_file_system.h"

namespace quorvel::platform {
namespace {
class Unimplemented : public FileSystem {
 public:
  bool isOrdinaryFile(std::string_view, std::string_view) override { return false; }
  bool hasEntryWithPrefix(std::string_view, std::string_view) override { return false; }
  std::optional<LocalDate> modifiedDate(std::string_view, std::string_view) override { return {}; }
  std::optional<std::uint64_t> treeSize(std::string_view) override { return {}; }
  bool createDirectory(std::string_view) override { return false; }
  bool clearAttributes(std::string_view, std::string_view) override { return false; }
  MoveResult moveNoReplace(std::string_view, std::string_view, std::string_view) override { return MoveResult::Failed; }
  CopyResult copyReplacing(std::string_view, std::string_view, std::string_view) override { return CopyResult::Failed; }
  bool isRootDirectory(std::string_view) override { return true; }
  void openListingCache() override {}
  void closeListingCache() override {}
};
}  // namespace
std::unique_ptr<FileSystem> makeNativeFileSystem() { return std::make_unique<Unimplemented>(); }
}  // namespace quorvel::platform

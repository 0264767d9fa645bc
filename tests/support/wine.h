// Tests built for Windows run under Wine, which differs from Windows in a few
// known ways. Tests that meet one skip and say why; these find out.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace quorvel::testing {

bool underWine();

// The Unix path of a Windows path (Wine only).
std::string unixPath(const std::filesystem::path& path);

// Makes a Unix symbolic link (Wine only) and waits until the Windows side
// sees it; a link to nothing never shows under Wine.
bool makeUnixLink(const std::string& target, const std::filesystem::path& link);
// The same with the link's Unix path given, seen on the Windows side as
// seenAs (a drive letter's link in the prefix, seen as its root).
bool makeUnixLink(const std::string& target, const std::string& unixLink,
                  const std::filesystem::path& seenAs);

}  // namespace quorvel::testing

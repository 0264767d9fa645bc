// What the fixture builder needs from the operating system, one file per
// platform.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace quorvel::testing::detail {

std::filesystem::path makeTempDir();
// Removes a tree for good, permissions and attributes notwithstanding; never
// follows a link.
void removeTree(const std::filesystem::path& root);
// "YYYY-MM-DD HH:MM" in local time, or with a trailing "Z" in UTC.
void setModified(const std::filesystem::path& path, const std::string& time);
void setSize(const std::filesystem::path& path, std::uint64_t size);
void setAttributes(const std::filesystem::path& path, bool readOnly,
                   bool hidden, bool system);
void makeSymlink(const std::string& target, const std::filesystem::path& link);
void setTimeZone(const char* tz);

}  // namespace quorvel::testing::detail

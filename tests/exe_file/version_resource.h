#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quorvel::exe_file {

// A version resource (VS_VERSIONINFO) as Explorer reads it: each string
// table under its key ("080404b0": language and code page in hex) with its
// values in UTF-8, and the (language, code page) pairs of "Translation".
struct VersionResource {
  std::map<std::string, std::map<std::string, std::string>> stringTables;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> translations;
};

// Throws std::runtime_error on a block that does not fit its parent.
VersionResource readVersionResource(const std::vector<std::uint8_t>& data);

}  // namespace quorvel::exe_file

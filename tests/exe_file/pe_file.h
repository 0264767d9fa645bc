#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::exe_file {

// One resource of a Windows executable, as its resource directory lists it:
// type, numeric id (named entries are kept with their name) and language.
struct Resource {
  std::uint32_t type = 0;
  std::uint32_t id = 0;
  std::u16string name;  // empty for a numeric id
  std::uint16_t language = 0;
  std::vector<std::uint8_t> data;
};

// What Windows reads out of a PE32+ file before it runs it: the machine and
// subsystem from the headers, the DLLs named by the import table and every
// resource. Read by hand from the bytes, without any Windows API, so the
// build machine can check a cross-built program. Throws std::runtime_error
// on a file that is not a well-formed PE32+ image.
struct PeFile {
  std::uint16_t machine = 0;
  std::uint16_t subsystem = 0;
  std::vector<std::string> importedDlls;
  std::vector<Resource> resources;
};

PeFile readPeFile(const std::filesystem::path& file);

// The resources of one type and id, in every language.
std::vector<const Resource*> findResources(const PeFile& pe, std::uint32_t type,
                                           std::uint32_t id);

}  // namespace quorvel::exe_file

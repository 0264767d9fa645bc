/*
 * Parses a PE32+ image held as bytes in memory. readPeFile checks the signatures, takes the header
 * fields and fills the section table of an Image; only then can offsetOf turn addresses into file
 * positions, which the import list and the resource walk both need. Header fields, table entries
 * and string characters go through read, which throws at the end of the bytes, so a loop that
 * looks for a terminator ends there at the latest.
 */
#include "pe_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quorvel::exe_file {
namespace {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void malformed(const std::string& what) {
  throw std::runtime_error("not a well-formed PE32+ file: " + what);
}

// Little-endian reads that refuse to leave the file.
template <typename T>
T read(const Bytes& bytes, std::size_t offset) {
  // The offset is compared first so that the subtraction cannot wrap below zero; offset +
  // sizeof(T) could overflow instead.
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) {
    malformed("read past the end at " + std::to_string(offset));
  }
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    value |= std::uint64_t{bytes[offset + i]} << (8 * i);
  }
  return static_cast<T>(value);
}

struct Section {
  std::uint32_t address = 0;  // relative virtual address
  std::uint32_t size = 0;
  std::uint32_t fileOffset = 0;
};

class Image {
 public:
  explicit Image(Bytes bytes) : bytes_(std::move(bytes)) {}

  const Bytes& bytes() const { return bytes_; }
  // Writable because readPeFile adds the sections after construction. While the table is empty,
  // offsetOf throws for every address.
  std::vector<Section>& sections() { return sections_; }

  // Where the byte at a relative virtual address lies in the file.
  std::size_t offsetOf(std::uint32_t rva) const {
    for (const Section& s : sections_) {
      // The first test keeps the unsigned subtraction from wrapping. With address 0x1000, size
      // 0x200 and file offset 0x400, 0x1010 gives 0x410, while 0x1200 is already outside.
      if (rva >= s.address && rva - s.address < s.size) {
        return std::size_t{s.fileOffset} + (rva - s.address);
      }
    }
    malformed("address outside every section: " + std::to_string(rva));
  }

  std::string asciiAt(std::uint32_t rva) const {
    std::string text;
    for (std::size_t at = offsetOf(rva);; ++at) {
      const char c = static_cast<char>(read<std::uint8_t>(bytes_, at));
      if (c == '\0') return text;
      text += c;
    }
  }

 private:
  Bytes bytes_;
  std::vector<Section> sections_;
};

std::vector<std::string> importedDlls(const Image& image,
                                      std::uint32_t importRva) {
  std::vector<std::string> dlls;
  if (importRva == 0) return dlls;
  // IMAGE_IMPORT_DESCRIPTOR, 20 bytes each, ended by one of zeros.
  for (std::size_t at = image.offsetOf(importRva);; at += 20) {
    // The name's address is 12 bytes into the descriptor. It alone decides where the list ends;
    // the other fields are not looked at.
    const auto nameRva = read<std::uint32_t>(image.bytes(), at + 12);
    if (nameRva == 0) return dlls;
    dlls.push_back(image.asciiAt(nameRva));
  }
}

// The resource directory: type, then name or id, then language, each level
// an IMAGE_RESOURCE_DIRECTORY followed by its 8-byte entries. Offsets are
// from the directory's start, except the data's, which is an address.
class ResourceWalk {
 public:
  ResourceWalk(const Image& image, std::uint32_t rootRva)
      : image_(image), root_(image.offsetOf(rootRva)) {}

  std::vector<Resource> all() {
    std::vector<Resource> out;
    // One Resource serves the whole walk: the outer levels set its type and id, which stay in
    // place while the levels below them are visited.
    Resource r;
    walk(0, 0, r, out);
    return out;
  }

 private:
  static constexpr std::uint32_t kHighBit = 0x80000000u;

  void walk(std::uint32_t offset, int level, Resource& r,
            std::vector<Resource>& out) {
    // The limit also ends the recursion when a directory entry points back to a directory above
    // it.
    if (level > 2) malformed("resource directory deeper than three levels");
    const Bytes& b = image_.bytes();
    const std::size_t dir = root_ + offset;
    // Named entries are counted at 12 and numbered ones at 14. They follow each other in one array
    // after the 16-byte header, so one loop takes both.
    const unsigned entries = unsigned{read<std::uint16_t>(b, dir + 12)} +
                             unsigned{read<std::uint16_t>(b, dir + 14)};
    for (unsigned i = 0; i < entries; ++i) {
      const std::size_t entry = dir + 16 + 8 * std::size_t{i};
      const auto name = read<std::uint32_t>(b, entry);
      const auto target = read<std::uint32_t>(b, entry + 4);
      const bool named = (name & kHighBit) != 0;
      if (level == 0) {
        r.type = named ? 0 : name;
      } else if (level == 1) {
        r.id = named ? 0 : name;
        // The name is emptied for a numbered entry, since r still holds the one of the sibling
        // visited before.
        r.name = named ? nameAt(name & ~kHighBit) : std::u16string();
      } else {
        r.language = static_cast<std::uint16_t>(name);
      }
      // The high bit tells a subdirectory from a data entry. Data is accepted at level 2 only,
      // when type, id and language have all been set.
      if ((target & kHighBit) != 0) {
        walk(target & ~kHighBit, level + 1, r, out);
      } else {
        if (level != 2) malformed("resource data above the language level");
        // The copy is made before the data is attached, so r never carries one resource's bytes on
        // to the next.
        out.push_back(r);
        out.back().data = dataAt(target);
      }
    }
  }

  std::u16string nameAt(std::uint32_t offset) const {
    const std::size_t at = root_ + offset;
    // The length counts UTF-16 units and no terminator follows: a name of 3 units takes 2 + 6
    // bytes.
    const auto length = read<std::uint16_t>(image_.bytes(), at);
    std::u16string name;
    for (std::size_t i = 0; i < length; ++i) {
      name += static_cast<char16_t>(
          read<std::uint16_t>(image_.bytes(), at + 2 + 2 * i));
    }
    return name;
  }

  // IMAGE_RESOURCE_DATA_ENTRY: the data's address and size.
  Bytes dataAt(std::uint32_t offset) const {
    const Bytes& b = image_.bytes();
    const auto rva = read<std::uint32_t>(b, root_ + offset);
    const auto size = read<std::uint32_t>(b, root_ + offset + 4);
    const std::size_t start = image_.offsetOf(rva);
    if (size > b.size() - start) malformed("resource data past the end");
    const auto first = b.begin() + static_cast<std::ptrdiff_t>(start);
    return Bytes(first, first + static_cast<std::ptrdiff_t>(size));
  }

  const Image& image_;
  std::size_t root_;
};

}  // namespace

PeFile readPeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  Image image(Bytes(std::istreambuf_iterator<char>(in), {}));
  const Bytes& b = image.bytes();

  if (read<std::uint16_t>(b, 0) != 0x5A4D) malformed("no MZ header");
  const auto pe = std::size_t{read<std::uint32_t>(b, 0x3C)};
  if (read<std::uint32_t>(b, pe) != 0x00004550) malformed("no PE signature");
  // The 20-byte COFF header follows the 4-byte signature, and the optional header follows that:
  // with pe at 0x80 they start at 0x84 and 0x98.
  const std::size_t coff = pe + 4;
  const std::size_t optional = coff + 20;
  const auto sectionCount = read<std::uint16_t>(b, coff + 2);
  const auto optionalSize = read<std::uint16_t>(b, coff + 16);
  if (read<std::uint16_t>(b, optional) != 0x20B) malformed("not PE32+");

  PeFile out;
  out.machine = read<std::uint16_t>(b, coff);
  out.subsystem = read<std::uint16_t>(b, optional + 68);
  const auto directoryCount = read<std::uint32_t>(b, optional + 108);
  // The data directories: 1 imports, 2 resources; 8 bytes each.
  const auto directory = [&](std::uint32_t index) -> std::uint32_t {
    // A file may list fewer directories; one beyond its count reads as address 0, which the
    // callers take as absent.
    if (index >= directoryCount) return 0;
    return read<std::uint32_t>(b, optional + 112 + 8 * std::size_t{index});
  };

  // The section table starts where the optional header ends by its own stated size, which varies
  // with the number of directories.
  const std::size_t sectionTable = optional + optionalSize;
  for (std::size_t i = 0; i < sectionCount; ++i) {
    const std::size_t at = sectionTable + 40 * i;
    const auto virtualSize = read<std::uint32_t>(b, at + 8);
    const auto rawSize = read<std::uint32_t>(b, at + 16);
    // Only what the file holds can be read; a virtual size of 0 means the
    // raw size.
    const std::uint32_t size =
        virtualSize == 0 ? rawSize : std::min(virtualSize, rawSize);
    image.sections().push_back({read<std::uint32_t>(b, at + 12), size,
                                read<std::uint32_t>(b, at + 20)});
  }

  out.importedDlls = importedDlls(image, directory(1));
  if (const std::uint32_t rsrc = directory(2); rsrc != 0) {
    out.resources = ResourceWalk(image, rsrc).all();
  }
  return out;
}

std::vector<const Resource*> findResources(const PeFile& pe, std::uint32_t type,
                                           std::uint32_t id) {
  std::vector<const Resource*> found;
  for (const Resource& r : pe.resources) {
    // A named entry is stored with id 0, so the name is tested too. The pointers lead into
    // pe.resources and are valid only while pe lives unchanged.
    if (r.type == type && r.name.empty() && r.id == id) found.push_back(&r);
  }
  return found;
}

}  // namespace quorvel::exe_file

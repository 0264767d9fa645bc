/*
 * Decodes the nested blocks of a version resource. Reader::block reads one header and works out
 * where its value and children lie, and children hands each block inside a parent to a callback.
 * readVersionResource nests such callbacks, from the root to the string tables and their values,
 * or to the translation pairs. Blocks under the root with other keys are passed over.
 */
#include "version_resource.h"

#include <QString>
#include <stdexcept>

namespace quorvel::exe_file {
namespace {

// One block: wLength, wValueLength, wType (1 text, 0 binary), a UTF-16 key
// ended by 0, then the value and the child blocks, each on a 4-byte
// boundary from the resource's start.
struct Block {
  std::u16string key;
  std::size_t valueStart = 0;
  std::size_t valueBytes = 0;
  std::size_t childrenStart = 0;
  std::size_t end = 0;
};

class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& data) : data_(data) {}

  std::uint16_t word(std::size_t at) const {
    if (at + 2 > data_.size()) fail();
    return static_cast<std::uint16_t>(data_[at] | (data_[at + 1] << 8));
  }

  Block block(std::size_t at, std::size_t parentEnd) const {
    const std::size_t length = word(at);
    // Six bytes is the header alone. The minimum also makes children move forward: a length of 0
    // would keep it at the same block for ever.
    if (length < 6 || at + length > parentEnd) fail();
    const bool text = word(at + 4) == 1;
    Block b;
    b.end = at + length;
    std::size_t p = at + 6;
    for (; p < b.end && word(p) != 0; p += 2) {
      b.key += static_cast<char16_t>(word(p));
    }
    // The padding is counted from the resource's start. For the root, 6 header bytes and 15 key
    // units put the terminator at 36, so the value starts at 40.
    b.valueStart = std::min(align(p + 2), b.end);
    // A text value's length counts UTF-16 units, a binary one's bytes.
    b.valueBytes = std::size_t{word(at + 2)} * (text ? 2 : 1);
    // A value length that runs beyond the block is cut to what the block holds.
    b.valueBytes = std::min(b.valueBytes, b.end - b.valueStart);
    b.childrenStart = std::min(align(b.valueStart + b.valueBytes), b.end);
    return b;
  }

  template <typename Visit>
  void children(const Block& parent, Visit visit) const {
    for (std::size_t at = parent.childrenStart; at < parent.end;) {
      const Block child = block(at, parent.end);
      visit(child);
      // The padding between siblings is not part of a block's length: one that ends at 54 is
      // followed by one at 56.
      at = align(child.end);
    }
  }

  std::string text(const Block& b) const {
    std::u16string units;
    for (std::size_t p = b.valueStart; p + 2 <= b.valueStart + b.valueBytes;
         p += 2) {
      // The text ends at its first zero unit or at the value's length, whichever comes first, so a
      // terminator is not required.
      if (word(p) == 0) break;
      units += static_cast<char16_t>(word(p));
    }
    return utf8(units);
  }

  static std::string utf8(const std::u16string& units) {
    return QString::fromStdU16String(units).toStdString();
  }

 private:
  static std::size_t align(std::size_t at) {
    return (at + 3) & ~std::size_t{3};
  }
  [[noreturn]] static void fail() {
    throw std::runtime_error("a version block does not fit its parent");
  }

  const std::vector<std::uint8_t>& data_;
};

}  // namespace

VersionResource readVersionResource(const std::vector<std::uint8_t>& data) {
  const Reader r(data);
  const Block root = r.block(0, data.size());
  if (root.key != u"VS_VERSION_INFO") {
    throw std::runtime_error("no VS_VERSION_INFO block");
  }
  VersionResource out;
  r.children(root, [&](const Block& info) {
    if (info.key == u"StringFileInfo") {
      r.children(info, [&](const Block& table) {
        auto& values = out.stringTables[Reader::utf8(table.key)];
        r.children(table, [&](const Block& value) {
          values[Reader::utf8(value.key)] = r.text(value);
        });
      });
    } else if (info.key == u"VarFileInfo") {
      r.children(info, [&](const Block& var) {
        if (var.key != u"Translation") return;
        // A pair takes 4 bytes, language first and code page second; a remainder too short for a
        // pair is left out.
        for (std::size_t p = var.valueStart;
             p + 4 <= var.valueStart + var.valueBytes; p += 4) {
          out.translations.emplace_back(r.word(p), r.word(p + 2));
        }
      });
    }
  });
  return out;
}

}  // namespace quorvel::exe_file

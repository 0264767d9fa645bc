/*
 * Builds and recognises the names of a copy's temporary files from the same constants, so the two
 * functions agree on the form.
 */
#include "platform/copy_temporary_name.h"

#include <cstdio>

namespace quorvel::platform {
namespace {

constexpr std::string_view kPrefix = ".quorvel-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kDigits = 8;

}  // namespace

std::string temporaryName(std::uint32_t random) {
  // Room for the digits and the terminating null; 0x2a gives 0000002a.
  char digits[kDigits + 1];
  std::snprintf(digits, sizeof digits, "%08x", random);
  return std::string(kPrefix) + digits + std::string(kSuffix);
}

bool isTemporaryName(std::string_view name) {
  // The exact length, 9 + 8 + 4 = 21, leaves just the digits between prefix and suffix.
  if (name.size() != kPrefix.size() + kDigits + kSuffix.size() ||
      !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
    return false;
  }
  for (const char c : name.substr(kPrefix.size(), kDigits)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace quorvel::platform

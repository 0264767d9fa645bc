#include "platform/copy_temporary_name.h"

#include <cstdio>

namespace quorvel::platform {
namespace {

constexpr std::string_view kPrefix = ".quorvel-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kDigits = 8;

std::uint32_t checkOf(std::string_view digits) {
  std::uint32_t hash = 2166136261u;
  const auto add = [&](std::string_view bytes) {
    for (const char c : bytes) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 16777619u;
    }
  };
  add("quorvel copy ");
  add(digits);
  return hash;
}

std::string hex(std::uint32_t value) {
  char buffer[kDigits + 1];
  std::snprintf(buffer, sizeof buffer, "%08x", value);
  return buffer;
}

bool isLowerHex(std::string_view digits) {
  for (const char c : digits) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::string temporaryName(std::uint32_t random) {
  const std::string digits = hex(random);
  std::string name(kPrefix);
  name += digits;
  name += hex(checkOf(digits));
  name += kSuffix;
  return name;
}

bool isTemporaryName(std::string_view name) {
  if (name.size() != kPrefix.size() + 2 * kDigits + kSuffix.size() ||
      !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
    return false;
  }
  const std::string_view digits = name.substr(kPrefix.size(), 2 * kDigits);
  return isLowerHex(digits) &&
         digits.substr(kDigits) == hex(checkOf(digits.substr(0, kDigits)));
}

}  // namespace quorvel::platform

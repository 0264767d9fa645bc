/*
 * Compares names byte by byte after folding A to Z, whatever the locale; equality is a prefix
 * match between names of equal length.
 */
#include "platform/ascii_case.h"

namespace quorvel::platform {
namespace {

char fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && startsWithIgnoringCase(a, b);
}

bool startsWithIgnoringCase(std::string_view name, std::string_view prefix) {
  // Keeps name[i] in range below.
  if (prefix.size() > name.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (fold(name[i]) != fold(prefix[i])) return false;
  }
  return true;
}

}  // namespace quorvel::platform

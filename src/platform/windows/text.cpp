/*
 * Converts between UTF-8 and UTF-16 with two calls each way: the first measures, the second fills
 * a string of that size.
 */
#include "platform/windows/text.h"

#include <windows.h>

namespace quorvel::platform {

std::wstring toWide(std::string_view utf8) {
  // The Windows call fails on a length of zero, so empty text is answered beforehand.
  if (utf8.empty()) return {};
  // Bytes that are not UTF-8 name no file exactly: nothing, rather than
  // U+FFFD in their place.
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                    size, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size,
                      out.data(), n);
  return out;
}

std::string toUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // Unlike toWide, this is not strict: an unpaired surrogate becomes U+FFFD, so such a name does
  // not convert back to itself.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0,
                                    nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr,
                      nullptr);
  return out;
}

}  // namespace quorvel::platform

// UTF-8 and UTF-16 conversions through Windows' own converter.
#include "platform/windows/unicode.h"

#include <windows.h>

#include <climits>

namespace platform {

std::wstring Widen(std::string_view utf8) {
  // Empty text leaves early because the converter treats a zero length as an error. Text too long
  // for an int count also comes back empty, so a caller cannot tell the two apart.
  if (utf8.empty() || utf8.size() > INT_MAX) return {};
  const int bytes = static_cast<int>(utf8.size());
  // With no output buffer this call only measures. The byte count is explicit, so no terminator is
  // counted.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, wide.data(), length);
  return wide;
}

std::optional<std::string> Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return std::string();
  if (utf16.size() > INT_MAX) return std::nullopt;
  const int units = static_cast<int>(utf16.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), units, nullptr, 0, nullptr, nullptr);
  // Empty input was answered above, so zero here can only mean failure.
  if (length == 0) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), units, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace platform

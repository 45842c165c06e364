// Text at the edge of the Windows API: the game keeps UTF-8, Windows' wide calls take UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD, so nothing is silently dropped.
std::wstring Widen(std::string_view utf8);
// UTF-16 to UTF-8; nothing when the text holds a lone surrogate, which no UTF-8 text can stand for.
std::optional<std::string> Narrow(std::wstring_view utf16);

}  // namespace platform

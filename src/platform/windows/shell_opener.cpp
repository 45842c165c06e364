// The shell opener over shell32's ShellExecuteW.
#include "platform/windows/shell_opener.h"

#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <cctype>
#include <cstdint>

#include "platform/diagnostic_log.h"
#include "platform/windows/unicode.h"

namespace platform {
namespace {

// "http:", "mailto:" and the like; a drive letter such as "C:" is a path, not a scheme.
bool HasScheme(std::string_view target) {
  const std::size_t colon = target.find(':');
  if (colon == std::string_view::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(target[0]))) {
    return false;
  }
  for (char c : target.substr(0, colon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

std::wstring ShellTarget(std::string_view target) {
  std::wstring wide = Widen(target);
  if (HasScheme(target) || wide.empty()) return wide;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  return full;
}

int WinShellOpener::Open(std::string_view target) {
  const std::wstring file = ShellTarget(target);
  const HINSTANCE answer = ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  const int code = static_cast<int>(reinterpret_cast<std::intptr_t>(answer));
  // Up to 32 is a failure: 31 when no program is set up for the target. The window shows nothing then.
  if (code <= 32) Diagnose("shell: ", target, " not opened (ShellExecute answered ", code, ")");
  return code;
}

}  // namespace platform

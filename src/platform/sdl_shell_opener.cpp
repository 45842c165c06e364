// The shell opener over SDL_OpenURL, which starts the desktop's opener without a shell.
#include "platform/sdl_shell_opener.h"

#include <SDL.h>
#include <unistd.h>

#include <cctype>
#include <climits>

namespace platform {
namespace {

bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// An address such as "http://..." or "mailto:...": a letter, then letters, digits, '+', '-' or '.', then ':'.
bool HasScheme(std::string_view target) {
  const std::size_t colon = target.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAlpha(target[0])) return false;
  for (char c : target.substr(0, colon)) {
    if (!IsAlpha(c) && !std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool IsUnreservedOrSlash(unsigned char c) {
  return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string ShellUrl(std::string_view target) {
  if (HasScheme(target)) return std::string(target);
  std::string path;
  if (!target.starts_with('/')) {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) != nullptr) path = std::string(cwd) + "/";
  }
  path += target;

  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    if (IsUnreservedOrSlash(c)) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

int SdlShellOpener::Open(std::string_view target) { return SDL_OpenURL(ShellUrl(target).c_str()); }

}  // namespace platform

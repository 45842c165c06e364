// The shell opener: xdg-open started without a shell, its answer awaited off the window's thread.
#include "platform/linux/shell_opener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>

#include "platform/diagnostic_log.h"

extern char** environ;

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

int XdgShellOpener::Open(std::string_view target) {
  const std::string url = ShellUrl(target);
  // xdg-open and the program it starts get the signals as a fresh program has them: the game's own
  // holding back and ignoring of signals stays with the game.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char program[] = "xdg-open";
  std::string argument = url;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program, nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    Diagnose("shell: ", url, " not opened, xdg-open cannot be started (", std::strerror(failed), ")");
    return 1;
  }
  // xdg-open may wait for the program it starts; its answer is read whenever it comes, so that it
  // leaves no process behind.
  std::thread([pid, url] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      // xdg-open says 3 when no program for the target is set up, 4 when that program failed.
      Diagnose("shell: xdg-open could not open ", url, " (its status ", WEXITSTATUS(status), ")");
    }
  }).detach();
  return 0;
}

}  // namespace platform

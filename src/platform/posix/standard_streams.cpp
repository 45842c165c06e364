// Standard streams on a POSIX host: the null device in place of a closed one, and writes to standard
// error that ask first whether the stream can take them now.
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken, and every lower one is open by now: the new one is fd itself.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

// A POSIX program always writes where it was started from.
PrintStreams StartingConsole() { return {stdout, stderr}; }

void WriteToStandardError(std::string_view text) {
  // A pipe that says it can take more takes PIPE_BUF bytes in one go without waiting; a longer text
  // goes in pieces of that size, each asked for first.
  while (!text.empty()) {
    pollfd ready{STDERR_FILENO, POLLOUT, 0};
    int polled;
    while ((polled = ::poll(&ready, 1, 0)) < 0 && errno == EINTR) {
    }
    if (polled != 1 || (ready.revents & POLLOUT) == 0) return;
    const std::size_t piece = std::min<std::size_t>(text.size(), PIPE_BUF);
    ssize_t written;
    while ((written = ::write(STDERR_FILENO, text.data(), piece)) < 0 && errno == EINTR) {
    }
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace platform

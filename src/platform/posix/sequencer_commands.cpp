// The sequencers' command texts, and reading a piece through POSIX calls.
#include "platform/sequencer_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

constexpr std::string_view kOpenPrefix = "open \"";
constexpr std::string_view kOpenSuffix = "\" type sequencer alias song";
// Far above any piece of the game; keeps a path to a huge or endless file from stalling the game.
constexpr off_t kLargestMidiFile = 4 << 20;

// The whole file when it is a regular file that can be read, else nothing.
bool ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargestMidiFile;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      ok = got > 0;
      if (ok) done += static_cast<std::size_t>(got);
    }
  }
  ::close(fd);
  return ok;
}

bool IsStandardMidiFile(const std::vector<std::uint8_t>& bytes) {
  constexpr std::string_view header = "MThd";
  return bytes.size() >= 14 && std::equal(header.begin(), header.end(), bytes.begin());
}

}  // namespace

int CommandTextSequencer::SendCommand(std::string_view command) {
  if (command == "play song") return Play();
  if (command == "close song") return Close();
  if (command.size() >= kOpenPrefix.size() + kOpenSuffix.size() && command.starts_with(kOpenPrefix) &&
      command.ends_with(kOpenSuffix)) {
    return Open(command.substr(kOpenPrefix.size(), command.size() - kOpenPrefix.size() - kOpenSuffix.size()));
  }
  return kUnknownCommand;
}

int ReadMidiPiece(const std::string& path, std::vector<std::uint8_t>& bytes) {
  if (!ReadRegularFile(path, bytes)) return kUnreadableFile;
  return IsStandardMidiFile(bytes) ? 0 : kNotMidiFile;
}

}  // namespace platform

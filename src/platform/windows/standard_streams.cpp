// Standard streams on Windows: a program started without a console or with a stream closed has no handle
// there, and the C library's stream writes nowhere, so nothing needs opening in its place. The C runtime
// holds standard error back in a buffer whenever it is a file or a pipe (always, for a windowed program)
// until the program ends, so a log line would wait for the exit or be lost with a killed program:
// unbuffered, and flushed as each line is written, none waits.
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace platform {
namespace {

bool GoesNowhere(DWORD stream) {
  const HANDLE handle = GetStdHandle(stream);
  return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

// A stream of its own into the console, since the C library's standard streams of a program started
// with none cannot be opened anew everywhere (Wine's refuses to). The stream given back where there is
// no console to write to.
std::FILE* IntoTheConsole(std::FILE* otherwise) {
  const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return otherwise;
  const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(console), _O_TEXT);
  if (fd < 0) {
    CloseHandle(console);
    return otherwise;
  }
  std::FILE* stream = _fdopen(fd, "w");
  if (!stream) {
    _close(fd);
    return otherwise;
  }
  return stream;
}

}  // namespace

void OpenClosedStandardStreams() { std::setvbuf(stderr, nullptr, _IONBF, 0); }

PrintStreams StartingConsole() {
  PrintStreams streams{stdout, stderr};
  // A stream sent to a file or a pipe stays there; only one that goes nowhere takes the console.
  const bool output = GoesNowhere(STD_OUTPUT_HANDLE);
  const bool error = GoesNowhere(STD_ERROR_HANDLE);
  if (!output && !error) return streams;
  // Fails where the program has a console already (Wine gives it its parent's) or where none started it
  // (Explorer, a shortcut, the installer): then there is none to write to, and nothing changes.
  AttachConsole(ATTACH_PARENT_PROCESS);
  if (output) streams.out = IntoTheConsole(stdout);
  if (error) {
    streams.err = IntoTheConsole(stderr);
    std::setvbuf(streams.err, nullptr, _IONBF, 0);
  }
  return streams;
}

void WriteToStandardError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform

// Standard streams on Windows: a program started without a console or with a stream closed has no handle
// there, and the C library's stream writes nowhere, so nothing needs opening in its place. The C runtime
// holds standard error back in a buffer whenever it is a file or a pipe (always, for a windowed program)
// until the program ends, so a log line would wait for the exit or be lost with a killed program:
// unbuffered, and flushed as each line is written, none waits.
#include "platform/standard_streams.h"

#include <cstdio>

namespace platform {

void OpenClosedStandardStreams() { std::setvbuf(stderr, nullptr, _IONBF, 0); }

void WriteToStandardError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform

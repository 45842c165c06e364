// Standard streams on Windows: a program started without a console or with a stream closed has no handle
// there, and the C library's stream writes nowhere, so nothing needs opening in its place. Each line of
// the log is flushed as it is written, so none waits in a buffer.
#include <cstdio>

#include "platform/standard_streams.h"

namespace platform {

void OpenClosedStandardStreams() {}

void WriteToStandardError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform

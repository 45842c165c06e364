// The standard streams as the program finds them: made safe before anything else opens a file, and the
// diagnostic log's writes to standard error, which never wait.
#pragma once

#include <cstdio>
#include <string_view>

namespace platform {

// Opens the null device on each of standard input, output and error that the program was started with
// closed, so that no file, socket or connection opened later takes its number and receives what is
// written to that stream. Call first in main, before anything opens a file.
void OpenClosedStandardStreams();

// Where what the program prints before it ends without a window goes (the help, the version, a refusal,
// a replay played at once): standard output and error, as a rule. A windowed Windows program gets no
// console of its own, so started from one (cmd.exe) it writes into that console each stream that goes
// nowhere else; started from Explorer, or on the other platforms, nothing changes.
struct PrintStreams {
  std::FILE* out;
  std::FILE* err;
};
PrintStreams StartingConsole();

// Writes the text to standard error at once, unbuffered, without ever waiting: what a full pipe or a slow
// terminal cannot take now is dropped, and a closed pipe's error is ignored.
void WriteToStandardError(std::string_view text);

}  // namespace platform

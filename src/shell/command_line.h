// The program's command line: the options it takes, the help and version texts, and what the program
// answers before any window when it is asked for those or given an option it does not know.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// What the command line asks of this start. An option that takes a value (--name VALUE or
// --name=VALUE) keeps it here as text.
struct StartOptions {
  bool Help = false;
  bool Version = false;
  bool Verbose = false;
  bool Speak = false;
  // Where to record this run; the replay to play instead of the player, and whether at once.
  std::optional<std::string> Record;
  std::optional<std::string> Replay;
  bool Fast = false;
};

// The command line as read: the options, or the one line that says what is wrong with it.
struct CommandLine {
  StartOptions Options;
  std::string Error;
};

// Reads argv[1] onwards. Long options may be written --name VALUE or --name=VALUE, short ones -h, -V;
// "--" ends the options. The game takes no arguments but options, so anything else is an error too.
CommandLine ReadCommandLine(int argc, const char* const* argv);

// The name and version, one line: "Brimmock 1.0".
std::string VersionText();
// The whole help: usage, the options, the environment variables and the keys.
std::string HelpText();

// What the program prints and the status it ends with, when the command line ends it before playing.
struct EarlyEnd {
  std::string Output;
  std::string Error;
  int Status = 0;
};

// The end the command line asks for: the help or the version (status 0), or the error with usage's first
// line (status 2); nothing when the game is to be played.
std::optional<EarlyEnd> EndBeforePlaying(const CommandLine& commandLine);

}  // namespace shell

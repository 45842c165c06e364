// The command line's options in one table, which the reader, the help and the usage line all follow.
#include "shell/command_line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/diagnostic_log.h"

#ifndef BRIMMOCK_VERSION
#error "BRIMMOCK_VERSION is set by the build from the project's version"
#endif

namespace shell {
namespace {

// Turns the program's arguments into start options and writes the texts that answer them, with one
// table of options behind both. ReadCommandLine looks an argument up in the table, settles its
// value and lets the row's function store it in StartOptions; the first mistake ends the reading
// with an error line. HelpText lays out the same rows, so a new row is both accepted and listed.
// EndBeforePlaying then takes the finished CommandLine and decides whether a text and an exit
// status come instead of the game.
struct Option {
  std::string_view Long;
  // The one-letter form, or 0 where there is none.
  char Short;
  // What the help calls the option's value ("FILE"), or empty for an option without one.
  std::string_view Value;
  std::string_view Help;
  // A plain function pointer, so the table's lambdas must capture nothing. The value views the
  // argument text, so a row that keeps it copies it into a string.
  void (*Apply)(StartOptions& options, std::string_view value);
};

// The count must match the rows: one too high leaves a blank row whose Apply is null.
constexpr std::array<Option, 7> Options = {{
    {"help", 'h', "", "show this help and end", [](StartOptions& o, std::string_view) { o.Help = true; }},
    {"version", 'V', "", "show the name and version and end",
     [](StartOptions& o, std::string_view) { o.Version = true; }},
    {"verbose", 0, "", "say on standard error what the game uses and what it misses",
     [](StartOptions& o, std::string_view) { o.Verbose = true; }},
    {"speak", 0, "", "start with speech on (Ctrl+S switches it off and on)",
     [](StartOptions& o, std::string_view) { o.Speak = true; }},
    {"record", 0, "FILE", "record this game into FILE as a replay, each move written out at once",
     [](StartOptions& o, std::string_view file) { o.Record = std::string(file); }},
    {"replay", 0, "FILE", "play the replay in FILE in the window (Escape stops it)",
     [](StartOptions& o, std::string_view file) { o.Replay = std::string(file); }},
    {"fast", 0, "", "with --replay: play it at once with no window, printing each message and the end",
     [](StartOptions& o, std::string_view) { o.Fast = true; }},
}};

// Carries no newline; HelpText and EndBeforePlaying add what follows it.
constexpr std::string_view UsageLine = "Usage: brimmock [OPTION]...";

// An argument as it can be shown on a terminal: control characters as \xNN, so a crafted argument cannot
// send the terminal a command.
std::string Shown(std::string_view argument) { return platform::EscapeControlCharacters(argument); }

// Matches the whole name, so "--verb" does not find "verbose". The pointer leads into the constant
// table and stays valid; null means no such option.
const Option* FindLong(std::string_view name) {
  const auto found = std::find_if(Options.begin(), Options.end(), [&](const Option& o) { return o.Long == name; });
  return found == Options.end() ? nullptr : &*found;
}

// Case counts: 'V' is found, 'v' is not. Rows without a letter hold 0 and are passed over.
const Option* FindShort(char letter) {
  const auto found =
      std::find_if(Options.begin(), Options.end(), [&](const Option& o) { return o.Short != 0 && o.Short == letter; });
  return found == Options.end() ? nullptr : &*found;
}

std::string OptionName(const Option& option) { return "--" + std::string(option.Long); }

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    // A null entry reads as empty text and is then refused as an unexpected argument.
    const std::string_view argument = argv[i] ? argv[i] : "";
    // A lone "-" is refused here too, being shorter than two characters.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.Error = "brimmock: unexpected argument '" + Shown(argument) + "'";
      return line;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    const Option* option = nullptr;
    // Kept apart from an empty value: "--record=" attaches an empty text, while "--record"
    // attaches nothing and looks to the next argument.
    std::optional<std::string_view> attached;
    if (argument[1] == '-') {
      std::string_view name = argument.substr(2);
      if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
        // Taken before the name is cut, and split at the first '=': "--record=a=b" gives the name
        // "record" and the value "a=b".
        attached = name.substr(equals + 1);
        name = name.substr(0, equals);
      }
      option = FindLong(name);
    } else if (argument.size() == 2) {
      // Letters cannot be run together: "-hV" leaves the option null and is reported as unknown.
      option = FindShort(argument[1]);
    }
    if (!option) {
      line.Error = "brimmock: unknown option '" + Shown(argument) + "'";
      return line;
    }
    std::string_view value;
    if (option->Value.empty()) {
      if (attached) {
        line.Error = "brimmock: option '" + OptionName(*option) + "' takes no value";
        return line;
      }
    } else if (attached) {
      value = *attached;
    } else if (i + 1 < argc && argv[i + 1]) {
      // Moves the loop past the value so it is not read as an option. Whatever comes next is
      // taken, even with a dash: "--record --fast" records into a file named "--fast".
      value = argv[++i];
    } else {
      line.Error = "brimmock: option '" + OptionName(*option) + "' needs a value, " + std::string(option->Value);
      return line;
    }
    option->Apply(line.Options, value);
  }
  // Checked after the loop, so "--fast" may stand before or after "--replay".
  if (line.Options.Fast && !line.Options.Replay) {
    line.Error = "brimmock: option '--fast' plays a replay: it needs --replay FILE";
  } else if (line.Options.Record && line.Options.Replay) {
    // A replay is watched, not played: there is nothing of the player's to record.
    line.Error = "brimmock: options '--record' and '--replay' cannot go together";
  }
  return line;
}

// The literals are joined at compile time, so BRIMMOCK_VERSION has to be a quoted string.
std::string VersionText() { return "Brimmock " BRIMMOCK_VERSION "\n"; }

std::string HelpText() {
  std::string text(UsageLine);
  text +=
      "\nBrimmock, a turn-based fighting game: fight Morvane over five years, 1996 to 2000, one move a turn."
      "\n\nOptions:\n";
  // Two passes: the widest name must be known before the first row can be padded.
  std::vector<std::string> names;
  std::size_t width = 0;
  for (const Option& option : Options) {
    // Four spaces stand in for "-h, ", which keeps the long names in one column.
    std::string name = option.Short ? std::string("-") + option.Short + ", " : std::string("    ");
    name += OptionName(option);
    if (!option.Value.empty()) name += " " + std::string(option.Value);
    width = std::max(width, name.size());
    names.push_back(std::move(name));
  }
  for (std::size_t i = 0; i < Options.size(); ++i) {
    // With "    --record FILE" the widest at 17, "-h, --help" at 10 gets 9 spaces, so the
    // descriptions line up.
    text += "  " + names[i] + std::string(width - names[i].size() + 2, ' ') + std::string(Options[i].Help) + "\n";
  }
  text +=
      "\nEnvironment:\n"
      "  BRIMMOCK_LOG=1     as --verbose\n"
      "  BRIMMOCK_SPEAK=1   as --speak\n"
      "  BRIMMOCK_RECORD=FILE\n"
      "                     as --record FILE\n"
      "  BRIMMOCK_SCALE=N   the window at 1, 2 or 3 times its size, as far as the screen has room\n"
#ifdef _WIN32
      "  TEMP, TMP          where the game keeps its files while it runs, in a folder of its own\n"
#else
      "  SDL_SOUNDFONTS     the General MIDI soundfont for the music (else Debian's TimGM6mb)\n"
      "  TEMP, TMP, TMPDIR  where the game keeps its files while it runs (else /tmp), in a folder of its own\n"
#endif
      "\nKeys:\n"
      "  Tab, Shift+Tab     move the focus over the title menu; Space or Enter presses\n"
      "  1 to 6             Dodge, Punch, Power-Punch, Recovery, Kick, Power-Kick\n"
      "  T, Q               Try Again, Quit Playing (game over)\n"
      "  Enter              DONE (victory)\n"
      "  Escape             on the title, end the game; elsewhere, back to the title; on the full screen,\n"
      "                     back to the window\n"
      "  Ctrl+S             speech on or off; then L, S, Y and H say the lives, score, year and keys\n"
      "  Ctrl+plus, minus   a larger or smaller window\n"
      "  F11, Alt+Enter     full screen and back\n";
  return text;
}

std::optional<EarlyEnd> EndBeforePlaying(const CommandLine& commandLine) {
  // Tested first because the options read before a mistake stay set: "--help --bogus" ends with
  // the error and status 2, not with the help.
  if (!commandLine.Error.empty()) return EarlyEnd{"", commandLine.Error + "\n" + std::string(UsageLine) + "\n", 2};
  if (commandLine.Options.Help) return EarlyEnd{HelpText(), "", 0};
  if (commandLine.Options.Version) return EarlyEnd{VersionText(), "", 0};
  return std::nullopt;
}

}  // namespace shell

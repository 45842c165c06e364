// The command line: what each form of each option means, the errors, and the real program answering
// --help, --version and a wrong option with no display, no window and no files.
#include "shell/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "testkit/scratch_dir.h"

namespace {

using namespace std::chrono_literals;

shell::CommandLine Read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "brimmock");
  return shell::ReadCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLine, ReadsEveryFormOfTheOptions) {
  struct Case {
    std::vector<const char*> arguments;
    bool help, version, verbose, speak;
  } cases[] = {
      {{}, false, false, false, false},
      {{"--help"}, true, false, false, false},
      {{"-h"}, true, false, false, false},
      {{"--version"}, false, true, false, false},
      {{"-V"}, false, true, false, false},
      {{"--verbose", "--speak"}, false, false, true, true},
      {{"--speak", "--"}, false, false, false, true},
  };
  for (const Case& c : cases) {
    const shell::CommandLine line = Read(c.arguments);
    const std::string run = c.arguments.empty() ? "(none)" : c.arguments.front();
    EXPECT_EQ(line.Error, "") << run;
    EXPECT_EQ(line.Options.Help, c.help) << run;
    EXPECT_EQ(line.Options.Version, c.version) << run;
    EXPECT_EQ(line.Options.Verbose, c.verbose) << run;
    EXPECT_EQ(line.Options.Speak, c.speak) << run;
  }
}

// The first thing wrong is named, as the player typed it; control characters cannot reach the terminal.
TEST(CommandLine, NamesWhatItCannotTake) {
  struct Case {
    std::vector<const char*> arguments;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "brimmock: unknown option '--bogus'"},
      {{"-x", "--also-bogus"}, "brimmock: unknown option '-x'"},
      {{"-hV"}, "brimmock: unknown option '-hV'"},
      {{"--HELP"}, "brimmock: unknown option '--HELP'"},
      {{"--verbose=1"}, "brimmock: option '--verbose' takes no value"},
      {{"--speak", "savegame"}, "brimmock: unexpected argument 'savegame'"},
      {{"-"}, "brimmock: unexpected argument '-'"},
      {{""}, "brimmock: unexpected argument ''"},
      {{"--", "--help"}, "brimmock: unexpected argument '--help'"},
      {{"--\x1b]0;owned\x07"}, "brimmock: unknown option '--\\x1b]0;owned\\x07'"},
      {{"\xc2\x9b"
        "2J\xff"},
       "brimmock: unexpected argument '\\xc2\\x9b2J\\xff'"},
      {{"--record"}, "brimmock: option '--record' needs a value, FILE"},
      {{"--fast"}, "brimmock: option '--fast' plays a replay: it needs --replay FILE"},
      {{"--record", "a.replay", "--replay=b.replay"}, "brimmock: options '--record' and '--replay' cannot go together"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.arguments).Error, c.error) << c.arguments.front();
  }
}

TEST(CommandLine, HelpVersionAndErrorsEndBeforePlaying) {
  EXPECT_FALSE(shell::EndBeforePlaying(Read({"--speak", "--verbose"})));

  const auto help = shell::EndBeforePlaying(Read({"--verbose", "-h"}));
  ASSERT_TRUE(help);
  EXPECT_EQ(help->Status, 0);
  EXPECT_EQ(help->Error, "");
  EXPECT_EQ(help->Output.rfind("Usage: brimmock [OPTION]...\n", 0), 0u) << help->Output;
  for (const char* part : {"-h, --help", "-V, --version", "--verbose", "--speak", "BRIMMOCK_LOG", "BRIMMOCK_SPEAK",
                           "BRIMMOCK_SCALE", "TEMP", "Escape", "Ctrl+S", "1 to 6", "F11"}) {
    EXPECT_NE(help->Output.find(part), std::string::npos) << part;
  }
  // Help wins over the version, as with most tools.
  EXPECT_EQ(shell::EndBeforePlaying(Read({"-V", "--help"}))->Output, help->Output);

  const auto version = shell::EndBeforePlaying(Read({"--version"}));
  ASSERT_TRUE(version);
  EXPECT_EQ(version->Status, 0);
  EXPECT_EQ(version->Output, "Brimmock " BRIMMOCK_VERSION "\n");

  // A wrong option is an error even beside --help: the player learns what was not taken.
  const auto wrong = shell::EndBeforePlaying(Read({"--help", "--bogus"}));
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->Status, 2);
  EXPECT_EQ(wrong->Output, "");
  EXPECT_EQ(wrong->Error, "brimmock: unknown option '--bogus'\nUsage: brimmock [OPTION]...\n");
}

// The real program with no display at all: each answer comes on its own stream with its status, and
// nothing is started (the game without a display would say so and end with 1) or written to TEMP.
TEST(CommandLine, TheProgramAnswersWithoutADisplay) {
  const testkit::ScratchDir dir("brimmock-command-line-");
  const std::string temp = dir / "temp";
  std::filesystem::create_directory(temp);
  const testing_support::Environment env{
      {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""},   {"TEMP", temp},
      {"TMP", temp},   {"TMPDIR", temp},        {"ERRORS", dir / "errors"}};
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string outputStart, error;
  } cases[] = {
      {{"--help"}, 0, "Usage: brimmock [OPTION]...\n", ""},
      {{"-h"}, 0, "Usage: brimmock [OPTION]...\n", ""},
      {{"--version"}, 0, "Brimmock " BRIMMOCK_VERSION "\n", ""},
      {{"-V"}, 0, "Brimmock " BRIMMOCK_VERSION "\n", ""},
      {{"--bogus"}, 2, "", "brimmock: unknown option '--bogus'\nUsage: brimmock [OPTION]...\n"},
      {{"--speak", "x"}, 2, "", "brimmock: unexpected argument 'x'\nUsage: brimmock [OPTION]...\n"},
      // A replay played at once needs no display either, and takes its files away again.
      {{"--replay", BRIMMOCK_TESTS_DIR "/replays/closes-mid-fight.replay", "--fast"},
       0,
       "LEVEL 1: PREPARE TO FIGHT!\n",
       ""},
      {{"--replay", dir / "missing.replay", "--fast"},
       2,
       "",
       "brimmock: " + (dir / "missing.replay") + ": cannot open it: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    // The shell only sends standard error to its own file; the arguments reach the game untouched.
    std::vector<std::string> argv{"sh", "-c", "exec \"$0\" \"$@\" 2>\"$ERRORS\"", BRIMMOCK_PROGRAM};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    testing_support::Pipe out;
    testing_support::Child game = testing_support::Spawn(argv, env, out.fds[1]);
    out.CloseWrite();
    const std::string output = testing_support::ReadFrom(out.fds[0], 10s, false);
    const std::optional<int> status = game.WaitFor(10s);
    std::ifstream errorFile(dir / "errors");
    const std::string error((std::istreambuf_iterator<char>(errorFile)), std::istreambuf_iterator<char>());
    const std::string run = c.arguments.front();
    ASSERT_TRUE(status) << run << " did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == c.status) << run << ": status " << *status;
    EXPECT_EQ(output.substr(0, c.outputStart.size()), c.outputStart) << run;
    EXPECT_EQ(c.outputStart.empty(), output.empty()) << run;
    EXPECT_EQ(error, c.error) << run;
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << run;
  }
}

}  // namespace

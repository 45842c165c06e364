// The diagnostic log: asked for by BRIMMOCK_LOG or --verbose, silent otherwise (the libraries' own
// messages included, SDL's among them), and saying which folder, soundfont and device the game uses and
// why one is missing.
#include "platform/diagnostic_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/library_logs.h"
#include "platform/linux/fluid_sequencer.h"
#include "platform/sdl/audio.h"
#include "platform/temp_files.h"
#include "support/child_process.h"
#include "support/media_helpers.h"

namespace {

using testkit::ScopedEnv;
using testkit::ScratchDir;

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

TEST(DiagnosticLog, IsAskedForByTheVariable) {
  struct Case {
    std::optional<std::string> variable;
    bool asked;
  } cases[] = {{std::nullopt, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
  for (const Case& c : cases) {
    const ScopedEnv variable("BRIMMOCK_LOG", c.variable);
    EXPECT_EQ(platform::DiagnosticLog::Requested(), c.asked) << c.variable.value_or("(unset)");
  }
}

// Everything written to standard error while it lives, read back at the end.
class CapturedStandardError {
 public:
  explicit CapturedStandardError(const std::string& file) : file_(file) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    std::FILE* out = std::fopen(file.c_str(), "w");
    ::dup2(::fileno(out), 2);
    std::fclose(out);
  }
  ~CapturedStandardError() { Restore(); }
  std::string Text() {
    Restore();
    std::ifstream in(file_);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  std::string file_;
  int saved_ = -1;
};

struct LogFixture : ::testing::Test {
  LogFixture() {
    platform::RouteLibraryLogsIntoDiagnosticLog();
    // A soundfont cut short, whose loading makes FluidSynth and GLib complain.
    std::ifstream whole(kSoundFont, std::ios::binary);
    std::vector<char> head(2'000'000);
    whole.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(damaged, std::ios::binary).write(head.data(), whole.gcount());
    media_test::WriteFile(scratch / "temp/bmk_midi.tmp", media_test::Bytes("someone else's"));
  }
  ~LogFixture() override {
    platform::DiagnosticLog::Enable(false);
    platform::DiagnosticLog::RedirectTo({});
  }

  // Starts what the game starts on a machine with a missing and a damaged soundfont, TEMP naming a file
  // and TMP a folder holding someone else's music file.
  void StartTheMachinery() {
    media_test::MapResourceStore resources;
    resources.resources[7] = media_test::Bytes("MThd");
    platform::TempFiles files(resources, scratch / "last/");
    const std::string dir = files.FindTempDir();
    files.WriteResourceFile(scratch / "temp/bmk_midi.tmp", 7);
    {
      // ALSA with a card that is not there, as on a machine without sound, fills the terminal unasked.
      const ScopedEnv alsa("SDL_AUDIODRIVER", "alsa");
      const ScopedEnv card("ALSA_CARD", "nosuchcard");
      const platform::SdlAudio absent;
    }
    {
      // SDL's disk driver warns on SDL's own log each time its device opens.
      const ScopedEnv disk("SDL_AUDIODRIVER", "disk");
      const ScopedEnv file("SDL_DISKAUDIOFILE", scratch / "disk.raw");
      const platform::SdlAudio written;
    }
    platform::SdlAudio audio;
    platform::FluidSequencer sequencer(audio, {scratch / "absent.sf2", damaged, kSoundFont});
  }

  ScratchDir scratch;
  const std::string damaged = scratch / "damaged.sf2";
  bool made = std::filesystem::create_directory(scratch / "temp");
  ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
  ScopedEnv temp{"TEMP", scratch / "damaged.sf2"};
  ScopedEnv tmp{"TMP", scratch / "temp"};
  ScopedEnv tmpdir{"TMPDIR", std::nullopt};
};

TEST_F(LogFixture, SilentByDefaultTheLibrariesIncluded) {
  std::vector<std::string> lines;
  platform::DiagnosticLog::RedirectTo([&](std::string_view line) { lines.emplace_back(line); });
  CapturedStandardError captured(scratch / "stderr.txt");
  StartTheMachinery();
  EXPECT_EQ(captured.Text(), "");
  EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(LogFixture, WhenOnSaysTheFolderTheSoundfontTheDeviceAndWhatIsMissing) {
  platform::DiagnosticLog::Enable(true);
  std::string said;
  platform::DiagnosticLog::RedirectTo([&](std::string_view line) { said += line; });
  CapturedStandardError captured(scratch / "stderr.txt");
  StartTheMachinery();
  EXPECT_EQ(captured.Text(), "") << "the log went where it was sent";

  const std::string expected[] = {
      "brimmock: temporary folder: " + scratch / "damaged.sf2/ cannot be opened as a folder (Not a directory)\n",
      "brimmock: temporary folder: " + scratch / "temp/brimmock-",
      "brimmock: file: " + scratch / "temp/bmk_midi.tmp is in the way and not this run's own",
      "brimmock: ALSA: ",
      "brimmock: sound: the device of the alsa driver cannot be opened",
      "brimmock: SDL CRITICAL: You are using the SDL disk i/o audio driver!\n",
      "brimmock: sound: the default device of the disk driver, 44100 Hz",
      "brimmock: sound: the default device of the dummy driver, 44100 Hz",
      "brimmock: soundfont: " + scratch / "absent.sf2 cannot be read (No such file or directory)\n",
      "brimmock: GLib CRITICAL: ",
      "brimmock: soundfont: " + damaged + " does not load\n",
      std::string("brimmock: soundfont: ") + kSoundFont + "\n",
  };
  std::size_t from = 0;
  for (const std::string& line : expected) {
    const std::size_t at = said.find(line, from);
    EXPECT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\nin:\n" << said;
    if (at != std::string::npos) from = at;
  }
}

// Control characters in a line (a path a player named, a library's text) never reach the terminal as
// commands: each is shown as \xNN, C1 controls and bytes of no UTF-8 character included, and the line
// stays one line; well-formed characters pass whole. What the player must be told is escaped the same
// way with the log off.
TEST(DiagnosticLog, ShowsControlCharactersEscaped) {
  struct Case {
    std::string line, said;
  } cases[] = {
      {"file: /tmp/a\x1b[2J\tb\nc\x7f"
       "7 d\xc3\xa9\n",
       "file: /tmp/a\\x1b[2J\\x09b\\x0ac\\x7f7 d\xc3\xa9"},
      {"c1 \xc2\x9b"
       "2J nbsp \xc2\xa0 dash \xe2\x80\x94 g \xf0\x9d\x84\x9e",
       "c1 \\xc2\\x9b2J nbsp \xc2\xa0 dash \xe2\x80\x94 g \xf0\x9d\x84\x9e"},
      {"lone \x9b cut \xe2\x80 long \xc0\xaf surrogate \xed\xa0\x80 end \xff",
       "lone \\x9b cut \\xe2\\x80 long \\xc0\\xaf surrogate \\xed\\xa0\\x80 end \\xff"},
      {"trailing \xe2", "trailing \\xe2"},
  };
  std::string said;
  platform::DiagnosticLog::RedirectTo([&](std::string_view line) { said += line; });
  for (const Case& c : cases) {
    for (const bool on : {true, false}) {
      platform::DiagnosticLog::Enable(on);
      said.clear();
      if (on) {
        platform::Diagnose(c.line);
      } else {
        platform::DiagnosticLog::Tell(c.line);
      }
      EXPECT_EQ(said, "brimmock: " + c.said + "\n") << (on ? "said" : "told");
    }
  }
  platform::DiagnosticLog::Enable(false);
  platform::DiagnosticLog::RedirectTo({});
}

// Standard error a pipe that is full, or that nobody reads any more: the lines that cannot go are
// dropped, and saying them neither waits nor ends the program.
TEST(DiagnosticLog, NeverWaitsForNorEndsOnStandardError) {
  for (const bool full : {true, false}) {
    const pid_t child = ::fork();
    if (child == 0) {
      int ends[2];
      if (::pipe(ends) != 0) ::_exit(2);
      if (full) {
        ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
        const std::string block(4096, 'x');
        while (::write(ends[1], block.data(), block.size()) > 0) {
        }
        ::fcntl(ends[1], F_SETFL, 0);
      } else {
        ::close(ends[0]);
      }
      ::dup2(ends[1], 2);
      // As the program has it: a closed pipe's signal ignored.
      ::signal(SIGPIPE, SIG_IGN);
      platform::DiagnosticLog::Enable(true);
      for (int i = 0; i < 100; ++i) platform::Diagnose("line ", i, std::string(i * 100, 'y'));
      ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    const bool ended = testing_support::Eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; },
                                                   std::chrono::seconds(10), std::chrono::milliseconds(10));
    if (!ended) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended) << (full ? "a full pipe" : "a pipe nobody reads") << " held the log up";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  }
}

}  // namespace

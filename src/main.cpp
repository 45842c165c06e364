// Brimmock's program entry: creates the toolkit, the window and the game on the machine's services, and
// runs the loop until the game ends. Every way out, a close, a signal, an error or a lost display,
// removes the game's files.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "forms/event_loop.h"
#include "forms/window_host.h"
#include "platform/clock.h"
#include "platform/diagnostic_log.h"
#include "platform/exit_signals.h"
#include "platform/freed_memory.h"
#include "platform/host_services.h"
#include "platform/library_logs.h"
#include "platform/lost_display.h"
#include "platform/random.h"
#include "platform/resource_store.h"
#include "platform/sdl_session.h"
#include "platform/speech.h"
#include "platform/standard_streams.h"
#include "platform/teardown_deadline.h"
#include "shell/command_line.h"
#include "shell/game.h"
#include "shell/narrator.h"
#include "shell/replay.h"
#include "shell/replay_run.h"
#include "shell/window_settings.h"

namespace {

// The game while it lives, for the ends that skip main's own clean-up: exit() called from inside a
// library (Xlib when the display goes away) and std::terminate.
shell::Game* liveGame = nullptr;

void CleanUpLiveGame() {
  if (!liveGame) return;
  liveGame->CleanUp();
  // An exit() from inside a library runs none of main's own clean-up, and the end it goes on to would
  // wait for whatever another thread holds: the leak checker's pass, or the synthesizer's library that a
  // busy machine is still loading, which the process's last step waits for. Such an end is a failure (the
  // lost display's status), and it keeps to the end's time like every other.
  platform::StartTeardownDeadline(1);
}

[[noreturn]] void CleanUpAndAbort() {
  CleanUpLiveGame();
  std::abort();
}

int Play(platform::ExitSignals& signals, bool speak, const shell::StartOptions& options) {
  // A replay is read and checked whole before anything starts.
  std::optional<std::string> replayBytes;
  if (options.Replay) {
    std::string refusal;
    replayBytes = shell::ReadReplayFile(*options.Replay, refusal);
    if (!replayBytes) {
      std::fprintf(stderr, "%s\n", refusal.c_str());
      return 2;
    }
  }
  std::istringstream replayText(replayBytes.value_or(std::string()));
  shell::ReplayReader replay(replayText);
  if (options.Replay) replay.ReadHeader();
  std::unique_ptr<shell::ReplayRecorder> recorder;
  if (const std::optional<std::string> recording = shell::RecordingRequested(options.Record)) {
    std::string reason;
    recorder = shell::ReplayRecorder::Open(*recording, reason);
    if (!recorder) {
      std::fprintf(stderr, "brimmock: cannot record the replay %s: %s\n", shell::PrintableName(*recording).c_str(),
                   reason.c_str());
      return 2;
    }
  }
  // SDL starts before anything uses it and ends after everything made with it is gone.
  platform::SdlSession sdl;
  signals.Catch();
  platform::SystemClock clock;
  forms::EventLoop loop(clock);
  platform::MersenneRandom numbers;
  shell::SeedWatch recordedRandom(numbers, [&recorder](float seed) {
    if (recorder) recorder->Seeded(seed);
  });
  shell::ReplayedSeed replayedRandom(numbers, replay.Seed());
  platform::Random& random = options.Replay ? static_cast<platform::Random&>(replayedRandom) : recordedRandom;
  platform::EmbeddedResourceStore resources;
  // Sound opens apart from the window: without a sound device the game plays on silently.
  platform::HostServices system;
  // Whatever ends the game, its files are gone with it: what the services and SDL then still wait for (a
  // thread a library holds up) gets the end's time before the process ends without it.
  struct BoundTheTeardown {
    ~BoundTheTeardown() { platform::StartTeardownDeadline(std::uncaught_exceptions() > 0 ? 1 : 0); }
  } boundTheTeardown;
  shell::ReplayShellOpener replayOpener;
  platform::ShellOpener& opener = options.Replay ? static_cast<platform::ShellOpener&>(replayOpener) : system.Shell();
  shell::Game game(loop, shell::Services{random, resources, system.Cues(), system.Sequencer(), opener});
  liveGame = &game;
  struct Forget {
    ~Forget() { liveGame = nullptr; }
  } forget;
  // The transcript first, so that the page's live region has the switch's words of a start with speech on.
  game.Voice.SetTranscript(platform::OpenTranscript());
  game.UseSpeech([] { return platform::OpenSystemSpeech(); }, speak);
  game.TitleMenuShown = [&system] { system.TitleMenuShown(); };
  forms::WindowHost host(game.Window, loop, shell::GameWindowSettings());
  std::unique_ptr<shell::ReplayPlayer> player;
  if (options.Replay) player = std::make_unique<shell::ReplayPlayer>(*options.Replay, replay, game, loop, nullptr);
  if (recorder) recorder->Listen(loop, game);
  // A signal before the window opened ends the program before anything was made.
  if (platform::ExitSignals::Requested() == 0) {
    // The load event runs before the window is first shown: the title with its banner and music.
    game.Window.Load();
    host.Show();
    system.WindowShown();
    host.Run();
  }
  // The end begins: however long removing the files takes, the whole end keeps to its time.
  const auto endBy = platform::TeardownClock::now() + platform::kTeardownTime;
  game.CleanUp();
  int status = 0;
  if (player && player->Failure()) {
    std::fprintf(stderr, "%s\n", player->Failure()->c_str());
    status = 2;
  } else if (player) {
    std::printf("%s\n", shell::FinalState(game).c_str());
  }
  platform::StartTeardownDeadline(0, endBy);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file or starts a library: a stream closed at the start gets the null device,
  // so the display's connection never takes its number; and a library's first write already meets a
  // closed pipe or a file-size limit as an error, not as the end of the program.
  platform::OpenClosedStandardStreams();
  // The help, the version and a command line the game cannot take are answered before anything else
  // starts: no display, no sound, no files.
  const shell::CommandLine commandLine = shell::ReadCommandLine(argc, argv);
  const std::optional<shell::EarlyEnd> end = shell::EndBeforePlaying(commandLine);
  const shell::StartOptions& options = commandLine.Options;
  // What ends without a window prints where the player typed it. A game in its window keeps clear of
  // the console, whose closing would end it before it could clean up.
  const platform::PrintStreams print =
      end || (options.Replay && options.Fast) ? platform::StartingConsole() : platform::PrintStreams{stdout, stderr};
  if (end) {
    std::fputs(end->Output.c_str(), print.out);
    std::fputs(end->Error.c_str(), print.err);
    // Output that could not be written (a full disk, a closed pipe) is a failure, as for any tool.
    return std::fflush(print.out) == 0 && !std::ferror(print.out) ? end->Status : 1;
  }
  // Before the first picture is decoded: every one let go of later goes back to the system.
  platform::ReturnLargeBlocksWhenFreed();
  platform::ExitSignals signals;
  // Silent unless asked: BRIMMOCK_LOG=1 or --verbose says what the program uses and what it misses.
  platform::DiagnosticLog::Enable(commandLine.Options.Verbose || platform::DiagnosticLog::Requested());
  platform::RouteLibraryLogsIntoDiagnosticLog();
  // Before SDL's video starts, so that SDL keeps these handlers as the ones it hands on to and puts back.
  platform::EndCleanlyWhenTheDisplayIsLost();
  std::atexit(CleanUpLiveGame);
  std::set_terminate(CleanUpAndAbort);
  int status = 1;
  try {
    if (options.Replay && options.Fast) {
      // A replay at once needs no window, no sound and no display.
      status = shell::PlayReplayAtOnce(*options.Replay, print.out, print.err);
    } else {
      // Speech for players who cannot see the window: asked for, or a screen reader is running. A replay
      // is watched at the pace it was recorded at, so it plays without speech.
      const bool speak =
          !options.Replay && (options.Speak || shell::SpeechRequested() || platform::ScreenReaderRunning());
      status = Play(signals, speak, options);
    }
  } catch (const std::exception& error) {
    // The game has cleaned up as the exception left it. The text may carry a variable's value (DISPLAY).
    platform::DiagnosticLog::Tell(error.what());
  }
  platform::TeardownDone();
  platform::AnnounceEnd(status);
  return status;
}

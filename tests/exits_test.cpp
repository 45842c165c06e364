// The real program ended every way it can be, many times over under one Xvfb, to catch the rare races:
// closes in flight, termination signals at random moments, the X server going away, no display, and
// close requests during a fight. After each run: the expected status and TEMP exactly as before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/x_window.h"

namespace {

using namespace std::chrono_literals;
using namespace testing_support;
namespace fs = std::filesystem;

class Exits : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingProgram({"Xvfb", "xdotool"}); !missing.empty()) {
      GTEST_SKIP() << missing << " is not installed";
    }
    char dirTemplate[] = "/tmp/brimmock-exits-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    dir_ = dirTemplate;
    temp_ = dir_ / "temp";
    fs::create_directories(temp_);
    // The sound system's own files, which would otherwise go to TEMP.
    runtime_ = dir_ / "runtime";
    fs::create_directories(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
  }

  void TearDown() override {
    x_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  void StartDisplay() {
    x_.reset();
    xvfb_ = StartXvfb();
    ASSERT_FALSE(xvfb_.name.empty()) << "Xvfb did not start";
    x_ = ConnectX(xvfb_.name);
    ASSERT_NE(x_, nullptr);
  }

  // The lost-display and no-display runs print their one line; the others print nothing.
  Child StartGame(const std::string& display) {
    return StartGameOn(display, temp_.string(), {{"PATH", "/usr/bin:/bin"}});
  }

  // The game as a player starts it from a terminal, after the shell line (limits, streams): the sound
  // driver SDL chooses, the diagnostic log as asked, its standard error where given (else nowhere).
  Child StartAsAPlayer(const std::string& first, bool log, int err = -1) {
    const Environment env{{"DISPLAY", xvfb_.name},           {"SDL_VIDEODRIVER", "x11"},
                          {"TEMP", temp_.string()},          {"TMP", temp_.string()},
                          {"TMPDIR", temp_.string()},        {"XDG_RUNTIME_DIR", runtime_.string()},
                          {"BRIMMOCK_LOG", log ? "1" : "0"}, {"PATH", "/usr/bin:/bin"}};
    // No core files from the crashes asked for.
    const std::string line = "unset SDL_AUDIODRIVER; ulimit -c 0; " + first + "; exec \"$0\"";
    return Spawn({"sh", "-c", line, BRIMMOCK_PROGRAM}, env, err, STDERR_FILENO, SIGKILL, err < 0);
  }

  // A program that ends before its window comes leaves its wait status in `ended`, when given.
  unsigned long WaitForWindow(Child& game, std::optional<int>* ended = nullptr) {
    return WaitForGameWindow(x_.get(), &game, ended);
  }

  bool WaitForSize(unsigned long window, const std::string& size, std::chrono::milliseconds limit = 15s) {
    return Eventually([&] { return SizeOf(x_.get(), window) == size; }, limit, 5ms);
  }

  void Click(unsigned long window, int px, int py) {
    Output({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(px), std::to_string(py), "click",
            "1"},
           {{"DISPLAY", xvfb_.name}});
  }

  // Clicks "Start New Game" until the fight's screen comes: the window takes the title's size before the
  // loading has shown the menu, and on a slow build a first click may come before the buttons.
  bool StartAFight(unsigned long window) {
    return Eventually(
        [&] {
          Click(window, 210, 230);
          return WaitForSize(window, "480x450", 300ms);
        },
        15s, 0ms);
  }

  // The game has ended with this exit status and left TEMP as empty as it was.
  void ExpectEnded(Child& game, int status, const std::string& run) {
    const std::optional<int> ended = game.WaitFor(10s);
    ASSERT_TRUE(ended.has_value()) << run << ": the program did not end";
    EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == status)
        << run << ": ended with wait status " << *ended << ", expected exit status " << status;
    EXPECT_TRUE(fs::is_empty(temp_)) << run << ": files were left in TEMP";
    fs::remove_all(temp_);
    fs::create_directories(temp_);
  }

  fs::path dir_, temp_, runtime_;
  VirtualDisplay xvfb_;
  std::shared_ptr<XLink> x_;
  std::mt19937 random_{std::random_device{}()};
};

// Whether the process has a handler of its own for the signal yet (the loader may still be at work).
bool Catches(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
  }
  return false;
}

constexpr const char* kTitle = "480x392";

// A close right after the window appeared, on the title menu, or first during a fight (back to the
// title) and then on the title: each ends with status 0, however the close races the window's end.
TEST_F(Exits, EveryCloseEndsWithStatusZeroAndNoFiles) {
  StartDisplay();
  for (int run = 0; run < 30; ++run) {
    const std::string name = "run " + std::to_string(run) + " (kind " + std::to_string(run % 3) + ")";
    Child game = StartGame(xvfb_.name);
    const unsigned long window = WaitForWindow(game);
    ASSERT_NE(window, 0u) << name << ": no window";
    if (run % 3 == 2) {
      ASSERT_TRUE(WaitForSize(window, kTitle)) << name;
      ASSERT_TRUE(StartAFight(window)) << name;
      std::this_thread::sleep_for(std::chrono::milliseconds(random_() % 1500));
      ASSERT_TRUE(AskToClose(x_.get(), window));
      ASSERT_TRUE(WaitForSize(window, kTitle, 3s)) << name << ": not back at the title";
    } else if (run % 3 == 1) {
      ASSERT_TRUE(WaitForSize(window, kTitle)) << name;
    }
    ASSERT_TRUE(AskToClose(x_.get(), window));
    ExpectEnded(game, 0, name);
  }
}

// Every termination signal, at random moments from the first instant on, one or two in a row, ends the
// program through the same clean-up as a close. A signal that comes before the program catches it (while
// the loader is still at work) may only end it before anything was made.
TEST_F(Exits, TerminationSignalsAtAnyMomentCleanUp) {
  StartDisplay();
  const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1};
  for (int run = 0; run < 30; ++run) {
    const int sig = signals[run % 5];
    const auto delay = std::chrono::milliseconds(run < 10 ? random_() % 200 : random_() % 1500);
    const bool twice = run % 4 == 3;
    const std::string name = "run " + std::to_string(run) + ": signal " + std::to_string(sig) + " after " +
                             std::to_string(delay.count()) + " ms" + (twice ? ", twice" : "");
    Child game = StartGame(xvfb_.name);
    std::this_thread::sleep_for(delay);
    const bool caught = Catches(game.Pid(), sig);
    kill(game.Pid(), sig);
    if (twice) {
      std::this_thread::sleep_for(std::chrono::milliseconds(random_() % 20));
      kill(game.Pid(), SIGTERM);
    }
    const std::optional<int> ended = game.WaitFor(10s);
    ASSERT_TRUE(ended.has_value()) << name << ": the program did not end";
    const bool endedBeforeCatching = !caught && WIFSIGNALED(*ended) && WTERMSIG(*ended) == sig;
    EXPECT_TRUE((WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) || endedBeforeCatching)
        << name << ": wait status " << *ended << (caught ? " (the signal was caught)" : "");
    EXPECT_TRUE(fs::is_empty(temp_)) << name << ": files were left in TEMP";
    fs::remove_all(temp_);
    fs::create_directories(temp_);
  }
}

// The X server killed under the game, on the title or in a fight: status 1, nothing left behind.
TEST_F(Exits, TheXServerGoingAwayEndsTheGameCleanly) {
  for (int run = 0; run < 30; ++run) {
    const std::string name = "run " + std::to_string(run);
    StartDisplay();
    Child game = StartGame(xvfb_.name);
    const unsigned long window = WaitForWindow(game);
    ASSERT_NE(window, 0u) << name;
    if (run % 2 == 1) {
      ASSERT_TRUE(WaitForSize(window, kTitle)) << name;
      Click(window, 210, 230);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(random_() % 800));
    x_.reset();
    kill(xvfb_.server.Pid(), SIGKILL);
    xvfb_.server.WaitFor(5s);
    ExpectEnded(game, 1, name);
  }
}

// With no display to reach, the game does not play on invisibly: one line, status 1, no files. An empty
// SDL_VIDEODRIVER names no driver, as SDL takes it. A DISPLAY holding a line end and a terminal's
// command is shown escaped, still on one line.
TEST_F(Exits, NoDisplayIsAnError) {
  for (const char* display : {"", ":999", ":999\n\x1b[31mred"}) {
    for (const bool emptyDriver : {false, true}) {
      const std::string run = std::string("DISPLAY=") + display + (emptyDriver ? ", SDL_VIDEODRIVER empty" : "");
      Pipe err;
      Environment env{{"DISPLAY", display},     {"WAYLAND_DISPLAY", ""}, {"SDL_AUDIODRIVER", "dummy"},
                      {"TEMP", temp_.string()}, {"TMP", temp_.string()}, {"TMPDIR", temp_.string()}};
      // With no driver named, as a player starts it.
      if (emptyDriver) env["SDL_VIDEODRIVER"] = "";
      const std::vector<std::string> argv =
          emptyDriver ? std::vector<std::string>{BRIMMOCK_PROGRAM}
                      : std::vector<std::string>{"env", "-u", "SDL_VIDEODRIVER", BRIMMOCK_PROGRAM};
      Child game = Spawn(argv, env, err.fds[1], STDERR_FILENO);
      err.CloseWrite();
      const std::string said = ReadFrom(err.fds[0], 10s, false);
      ExpectEnded(game, 1, run);
      const std::string expected = std::string(display) == ":999" ? "cannot open the display :999 ("
                                   : *display                     ? "cannot open the display :999\\x0a\\x1b[31mred ("
                                                                  : "DISPLAY is not set";
      EXPECT_NE(said.find(expected), std::string::npos) << run << ": " << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << run << ": " << said;
    }
  }
}

// Whatever the terminal does to the program's streams and limits, it starts, plays and closes with status
// 0, leaving TEMP as it was: a file-size limit below what the sound system sizes its shared memory to,
// standard error (and output) closed, a full pipe and a pipe nobody reads, with the log on.
TEST_F(Exits, TheStreamsAndLimitsOfTheTerminalNeverStopTheGame) {
  StartDisplay();
  // A pipe already full, whose next write would wait for ever.
  Pipe full;
  ASSERT_EQ(fcntl(full.fds[1], F_SETFL, O_NONBLOCK), 0);
  const std::string block(4096, 'x');
  while (write(full.fds[1], block.data(), block.size()) > 0) {
  }
  ASSERT_EQ(fcntl(full.fds[1], F_SETFL, 0), 0);
  Pipe unread;
  close(std::exchange(unread.fds[0], -1));
  struct Case {
    const char* name;
    const char* first;
    bool log;
    int err;
  } cases[] = {
      {"a file-size limit of 1000 blocks", "ulimit -f 1000", false, -1},
      {"a file-size limit of 1000 blocks, the log on", "ulimit -f 1000", true, -1},
      {"standard error closed, the log on", "exec 2>&-", true, -1},
      {"standard output and error closed, the log on", "exec 1>&- 2>&-", true, -1},
      {"standard error a full pipe, the log on", "true", true, full.fds[1]},
      {"standard error a pipe nobody reads, the log on", "true", true, unread.fds[1]},
  };
  // Each case on the title and through a fight; one that fails does not keep the others from being tried.
  const auto playAndClose = [&](const Case& c, int run, const std::string& name) {
    Child game = StartAsAPlayer(c.first, c.log, c.err);
    const unsigned long window = WaitForWindow(game);
    ASSERT_NE(window, 0u) << name << ": no window";
    ASSERT_TRUE(WaitForSize(window, kTitle)) << name;
    if (run == 1) {
      ASSERT_TRUE(StartAFight(window)) << name;
    }
    ASSERT_TRUE(AskToClose(x_.get(), window));
    if (run == 1) {
      ASSERT_TRUE(WaitForSize(window, kTitle, 3s)) << name << ": not back at the title";
      ASSERT_TRUE(AskToClose(x_.get(), window));
    }
    ExpectEnded(game, 0, name);
  };
  for (const Case& c : cases) {
    for (int run = 0; run < 2; ++run) {
      playAndClose(c, run, std::string(c.name) + ", run " + std::to_string(run));
      fs::remove_all(temp_);
      fs::create_directories(temp_);
    }
  }
}

// Standard error a pipe that is already full and that nobody reads: SDL's own lines as the sound device
// opens (the disk driver warns each time) go to the log, which drops them, so a termination signal at
// any moment of the start or on the title ends the program within a second, TEMP as it was, with the log
// on or off. A sound device that never opens (the disk driver writing into a FIFO nobody reads) holds up
// its own thread and the synthesizer's for good: the end does not wait for them beyond its time either.
TEST_F(Exits, AFullStandardErrorOrADeviceThatNeverOpensCannotHoldTheEnd) {
  StartDisplay();
  Pipe full;
  ASSERT_EQ(fcntl(full.fds[1], F_SETFL, O_NONBLOCK), 0);
  const std::string block(4096, 'x');
  while (write(full.fds[1], block.data(), block.size()) > 0) {
  }
  ASSERT_EQ(fcntl(full.fds[1], F_SETFL, 0), 0);
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
#ifdef BRIMMOCK_SANITIZE
  // The leak checker's own pass over the whole heap as the process exits comes on top.
  constexpr auto kWithin = 3000ms;
#else
  constexpr auto kWithin = 1000ms;
#endif
  struct Case {
    const char* name;
    const char* driver;
    fs::path file;
    bool log;
  } cases[] = {
      {"the disk driver", "disk", dir_ / "disk.raw", false},
      {"the disk driver, the log on", "disk", dir_ / "disk.raw", true},
      {"the dummy driver", "dummy", "", false},
      {"the dummy driver, the log on", "dummy", "", true},
      {"the disk driver into a FIFO nobody reads", "disk", fifo, true},
  };
  for (const Case& c : cases) {
    for (const bool onTheTitle : {false, true}) {
      const std::string name = std::string(c.name) + (onTheTitle ? ", on the title" : ", during the start");
      const Environment env{{"DISPLAY", xvfb_.name},
                            {"SDL_VIDEODRIVER", "x11"},
                            {"SDL_AUDIODRIVER", c.driver},
                            {"SDL_DISKAUDIOFILE", c.file.string()},
                            {"TEMP", temp_.string()},
                            {"TMP", temp_.string()},
                            {"TMPDIR", temp_.string()},
                            {"XDG_RUNTIME_DIR", runtime_.string()},
                            {"BRIMMOCK_LOG", c.log ? "1" : "0"}};
      Child game = Spawn({BRIMMOCK_PROGRAM}, env, full.fds[1], STDERR_FILENO, SIGKILL);
      const unsigned long window = WaitForWindow(game);
      ASSERT_NE(window, 0u) << name << ": no window";
      if (onTheTitle) {
        ASSERT_TRUE(WaitForSize(window, kTitle)) << name;
        std::this_thread::sleep_for(std::chrono::milliseconds(random_() % 1000));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(random_() % 200));
      }
      ASSERT_TRUE(Catches(game.Pid(), SIGTERM)) << name;
      const auto signalled = Clock::now();
      kill(game.Pid(), SIGTERM);
      const std::optional<int> ended = game.WaitFor(kWithin);
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
      ASSERT_TRUE(ended.has_value()) << name << ": still running " << kWithin.count() << " ms after the signal";
      EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << name << ": wait status " << *ended;
      EXPECT_TRUE(fs::is_empty(temp_)) << name << ": files were left in TEMP (ended after " << took.count() << " ms)";
      fs::remove_all(temp_);
      fs::create_directories(temp_);
    }
  }
}

// A crash (here sent as its signal, at random moments on the title or in a fight) still removes the
// run's files and folder, and the program ends by that signal as it would have.
TEST_F(Exits, ACrashLeavesNoFilesBehind) {
  StartDisplay();
  const int signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
  for (int run = 0; run < 12; ++run) {
    const int sig = signals[run % 6];
    const std::string name = "run " + std::to_string(run) + ": signal " + std::to_string(sig);
    Child game = StartAsAPlayer("true", false);
    const unsigned long window = WaitForWindow(game);
    ASSERT_NE(window, 0u) << name << ": no window";
    ASSERT_TRUE(WaitForSize(window, kTitle)) << name;
    if (run % 2 == 1) {
      ASSERT_TRUE(StartAFight(window)) << name;
    }
    ASSERT_FALSE(fs::is_empty(temp_)) << name << ": the run has made its folder";
    std::this_thread::sleep_for(std::chrono::milliseconds(random_() % 1000));
    kill(game.Pid(), sig);
    const std::optional<int> ended = game.WaitFor(10s);
    ASSERT_TRUE(ended.has_value()) << name << ": the program did not end";
    EXPECT_TRUE(WIFSIGNALED(*ended) && WTERMSIG(*ended) == sig) << name << ": wait status " << *ended;
    EXPECT_TRUE(fs::is_empty(temp_)) << name << ": files were left in TEMP";
    fs::remove_all(temp_);
    fs::create_directories(temp_);
  }
}

// Memory running out at start-up or as a fight starts, under address-space limits from too little to
// start at all to just enough: whatever fails, the program ends by itself (status 0 or 1 when the game
// copes, the signal when a library crashes) and leaves TEMP as it was. The sanitizers' own reserves need
// far more address space than any of these limits.
TEST_F(Exits, RunningOutOfMemoryLeavesNoFilesBehind) {
#ifdef BRIMMOCK_SANITIZE
  GTEST_SKIP() << "the sanitizers reserve more address space than the limits allow";
#endif
  StartDisplay();
  // SIGTRAP is GLib's end for a fatal error, such as its memory running out.
  const int crashes[] = {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE, SIGTRAP};
  for (int megabytes = 60; megabytes <= 104; megabytes += 4) {
    const std::string name = std::to_string(megabytes) + " MB";
    Child game = StartAsAPlayer("ulimit -v " + std::to_string(megabytes * 1000), false);
    std::optional<int> ended;
    if (const unsigned long window = WaitForWindow(game, &ended); window != 0) {
      if (WaitForSize(window, kTitle, 5s)) {
        Click(window, 210, 230);
        std::this_thread::sleep_for(2s);
      }
      AskToClose(x_.get(), window);
      std::this_thread::sleep_for(1s);
      AskToClose(x_.get(), window);
    }
    if (!ended) ended = game.WaitFor(15s);
    ASSERT_TRUE(ended.has_value()) << name << ": the program did not end";
    const bool coped = WIFEXITED(*ended) && (WEXITSTATUS(*ended) == 0 || WEXITSTATUS(*ended) == 1);
    const bool crashed =
        WIFSIGNALED(*ended) && std::find(std::begin(crashes), std::end(crashes), WTERMSIG(*ended)) != std::end(crashes);
    EXPECT_TRUE(coped || crashed) << name << ": wait status " << *ended;
    EXPECT_TRUE(fs::is_empty(temp_)) << name << ": files were left in TEMP";
    fs::remove_all(temp_);
    fs::create_directories(temp_);
  }
}

// The window destroyed under the game by another client: the requests still on their way to it are
// refused by the server without ending the program, and the game, which nobody can see any more, ends
// as a termination signal ends it: status 0 and TEMP as it was.
TEST_F(Exits, AWindowDestroyedByAnotherProgramEndsTheGameCleanly) {
  StartDisplay();
  for (int run = 0; run < 4; ++run) {
    const std::string name = "run " + std::to_string(run);
    Child game = StartGame(xvfb_.name);
    const unsigned long window = WaitForWindow(game);
    ASSERT_NE(window, 0u) << name << ": no window";
    ASSERT_TRUE(WaitForSize(window, kTitle)) << name;
    if (run % 2 == 1) {
      ASSERT_TRUE(StartAFight(window)) << name;
    }
    DestroyWindow(x_.get(), window);
    ExpectEnded(game, 0, name);
  }
}

// Many copies on one display, closed together as a desktop's logout closes them, all end with status 0
// and leave TEMP as it was: no copy may be ended by an X error about a window that is going away.
TEST_F(Exits, ManyCopiesClosedTogetherAllEndCleanly) {
  constexpr int Copies = 12, Rounds = 3;
  StartDisplay();
  for (int round = 0; round < Rounds; ++round) {
    std::vector<Child> games;
    for (int i = 0; i < Copies; ++i) games.push_back(StartGame(xvfb_.name));
    std::vector<unsigned long> windows;
    ASSERT_TRUE(Eventually(
        [&] {
          windows = GameWindows(x_.get());
          return windows.size() == Copies && std::all_of(windows.begin(), windows.end(), [&](unsigned long w) {
                   return SizeOf(x_.get(), w) == kTitle;
                 });
        },
        60s, 20ms))
        << "round " << round << ": " << windows.size() << " title menus";
    for (unsigned long w : windows) AskToClose(x_.get(), w);
    for (int i = 0; i < Copies; ++i) {
      const std::optional<int> ended = games[i].WaitFor(20s);
      ASSERT_TRUE(ended.has_value()) << "round " << round << ", copy " << i << " did not end";
      EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0)
          << "round " << round << ", copy " << i << " ended with wait status " << *ended;
    }
    EXPECT_TRUE(fs::is_empty(temp_)) << "round " << round << ": files were left in TEMP";
  }
}

// Close requests at random moments of fights being played: moves clicked, Morvane's turns, the message
// pauses, the decision and the end screens. Each is answered within a second by the title menu, and a
// last one on the title ends the program. BRIMMOCK_CLOSE_REQUESTS sets how many (30 unless set): a run
// of 300 or more shows a loss of one in a hundred.
TEST_F(Exits, EveryCloseRequestDuringAFightIsAnswered) {
  const char* asked = std::getenv("BRIMMOCK_CLOSE_REQUESTS");
  const int requests = asked ? std::max(1, std::atoi(asked)) : 30;
  StartDisplay();
  Child game = StartGame(xvfb_.name);
  const unsigned long window = WaitForWindow(game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(WaitForSize(window, kTitle));
  // The six moves' places on the play screen.
  const int moves[6][2] = {{272, 400}, {334, 400}, {414, 400}, {282, 424}, {351, 424}, {423, 424}};
  for (int request = 0; request < requests; ++request) {
    ASSERT_TRUE(StartAFight(window)) << "request " << request << ": no fight";
    std::atomic<bool> playing = true;
    std::thread player([&, seed = random_()] {
      std::mt19937 pick(seed);
      while (playing) {
        const auto* move = moves[pick() % 6];
        Click(window, move[0], move[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + pick() % 300));
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200 + random_() % 5800));
    const bool sent = AskToClose(x_.get(), window);
    const bool answered = sent && WaitForSize(window, kTitle, 1s);
    playing = false;
    player.join();
    ASSERT_TRUE(sent);
    ASSERT_TRUE(answered) << "request " << request << " of " << requests << " was not answered within a second";
  }
  ASSERT_TRUE(AskToClose(x_.get(), window));
  ExpectEnded(game, 0, "after the requests during fights");
}

}  // namespace

// The real program in a real window under a private Xvfb display: the title menu, its settings and links,
// a fight begun, the window closed back to the title, and "Exit Game" leaving nothing behind; a replay
// watched in the window; and a year played with the keyboard alone, once in silence, recorded and played
// again from its replay, and once with speech on a real speech-dispatcher whose spoken log is held
// against the message lines shown, and whose replay gives those lines again with no voice.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/rules.h"
#include "forms/picture.h"
#include "platform/resource_store.h"
#include "shell/narrator.h"
#include "support/child_process.h"
#include "support/speech_daemon.h"

namespace {

using namespace std::chrono_literals;
using namespace testing_support;

// What the window manager would send when the user clicks the close box (defined at the end of the file).
bool AskToClose(const std::string& display, unsigned long window);
// Pings the window as a window manager does to learn whether it still answers, and waits for the answer
// within the limit (defined at the end of the file).
bool AnswersPing(const std::string& display, unsigned long window, std::chrono::milliseconds limit);

std::uint32_t PixelOfScreenshot(const std::string& display, const std::string& window,
                                const std::filesystem::path& file, int x, int y) {
  Output({"import", "-window", window, file.string()}, {{"DISPLAY", display}});
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const forms::Picture shot = forms::LoadPicture(bytes);
  if (!shot || x >= shot->Width || y >= shot->Height) return 0xFF000000u;
  return shot->Pixels[static_cast<std::size_t>(y) * shot->Width + x];
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Smoke, TheRealProgramPlaysFromTheTitleIntoAFightAndOut) {
  for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "import", "timeout"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  char dirTemplate[] = "/tmp/brimmock-smoke-XXXXXX";
  ASSERT_NE(mkdtemp(dirTemplate), nullptr);
  const std::filesystem::path dir = dirTemplate;
  struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() { std::filesystem::remove_all(dir); }
  } cleanup{dir};
  const std::filesystem::path temp = dir / "temp";
  const std::filesystem::path fakeBin = dir / "bin";
  std::filesystem::create_directories(temp);
  std::filesystem::create_directories(fakeBin);

  // A stand-in for the desktop's opener: it writes down what it was asked to open, and opens nothing.
  const std::filesystem::path opened = dir / "opened.txt";
  const std::filesystem::path opener = fakeBin / "xdg-open";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << opened.string() << "'\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);

  // Xvfb picks a free display number itself and reports it once it accepts clients.
  VirtualDisplay xvfb = StartXvfb();
  ASSERT_FALSE(xvfb.name.empty()) << "Xvfb did not start";
  const std::string display = xvfb.name;
  const Environment x{{"DISPLAY", display}};

  // In a sanitizer build: the D-Bus library that SDL uses keeps a buffer until the process ends; that
  // leak is the library's, not the program's.
  const std::filesystem::path suppressions = dir / "lsan.supp";
  std::ofstream(suppressions) << "leak:libdbus-1.so\n";
  const char* lsan = std::getenv("LSAN_OPTIONS");
  const std::string lsanOptions =
      (lsan && *lsan ? std::string(lsan) + ":" : "") + "suppressions=" + suppressions.string();
  const char* path = std::getenv("PATH");

  Child game = Spawn({BRIMMOCK_PROGRAM}, {{"DISPLAY", display},
                                          {"LSAN_OPTIONS", lsanOptions},
                                          {"PATH", fakeBin.string() + ":" + (path ? path : "/usr/bin:/bin")},
                                          {"SDL_VIDEODRIVER", "x11"},
                                          {"SDL_AUDIODRIVER", "dummy"},
                                          {"TMPDIR", temp.string()},
                                          {"TEMP", temp.string()},
                                          {"TMP", temp.string()}});
  ASSERT_GT(game.Pid(), 0);

  std::istringstream found(Output({"timeout", "10", "xdotool", "search", "--sync", "--name", "Brimmock"}, x, 15s));
  std::string window;
  std::getline(found, window);
  ASSERT_FALSE(window.empty()) << "no window named Brimmock appeared";
  const auto click = [&](int px, int py) {
    Output({"xdotool", "mousemove", "--window", window, std::to_string(px), std::to_string(py), "click", "1"}, x);
  };
  const std::filesystem::path shot = dir / "shot.png";
  const auto pixel = [&](int px, int py) { return PixelOfScreenshot(display, window, shot, px, py); };

  ASSERT_TRUE(Eventually([&] { return ClientSize(x, window) == "480x392"; })) << "the title menu never came";

  // The game's own folder in TEMP holds the document and the title music.
  std::filesystem::path gameDir;
  for (const auto& entry : std::filesystem::directory_iterator(temp)) gameDir = entry.path();
  ASSERT_FALSE(gameDir.empty());
  EXPECT_TRUE(std::filesystem::exists(gameDir / "brimmock.txt"));
  EXPECT_TRUE(std::filesystem::exists(gameDir / "bmk_midi.tmp"));

  // Nothing is due on the title menu but the music: the window's loop must sleep, not spin. Its thread
  // alone is counted: the synthesizer is still being made beside it at a lower priority, so on a busy
  // machine its start, and the first notes' samples read as the music begins, may fall in any second.
  const long before = CpuTicks(game.Pid(), game.Pid());
  std::this_thread::sleep_for(1s);
  const long idle = CpuTicks(game.Pid(), game.Pid()) - before;
  EXPECT_LT(idle, sysconf(_SC_CLK_TCK) / 4) << "CPU ticks used by the window's thread in one idle second";

  // "Music Enabled?" is checked; a click on its box takes the tick away and stops the music.
  const int tickX = 307, tickY = 279;
  EXPECT_EQ(pixel(tickX, tickY), 0x000000u);
  click(310, 280);
  EXPECT_TRUE(Eventually([&] { return pixel(tickX, tickY) == 0xFFFFFFu; })) << "the box was not unticked";
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(gameDir / "bmk_midi.tmp"); }));

  // The two addresses and "Instructions/Story" go to the desktop's opener.
  click(150, 365);
  click(326, 365);
  click(210, 296);
  EXPECT_TRUE(Eventually([&] { return Lines(opened).size() == 3; }));
  const std::vector<std::string> targets = Lines(opened);
  ASSERT_EQ(targets.size(), 3u);
  std::vector<std::string> sorted = targets;
  std::sort(sorted.begin(), sorted.end());  // the opener runs without waiting, so the order may vary
  EXPECT_EQ(sorted[0].rfind("file:///", 0), 0u) << sorted[0];
  EXPECT_NE(sorted[0].find("/brimmock.txt"), std::string::npos) << sorted[0];
  EXPECT_EQ(sorted[1], BRIMMOCK_HOME_PAGE);
  EXPECT_EQ(sorted[2], std::string("mailto:") + BRIMMOCK_EMAIL);

  // "Start New Game": the play screen, and sooner or later the player's turn on a light blue line.
  click(210, 230);
  EXPECT_TRUE(Eventually([&] { return ClientSize(x, window) == "480x450"; }));
  EXPECT_TRUE(Eventually([&] { return pixel(24, 320) == 0xE0E0FFu; }, 20s)) << "never the player's turn";
  // A kick: Morvane's full red bar gives way to its dark track at its end.
  EXPECT_EQ(pixel(230, 404), 0xFF0000u);
  click(350, 424);
  EXPECT_TRUE(Eventually([&] { return pixel(230, 404) == 0x800000u; })) << "the kick did not land";

  // Closing the window mid-fight goes back to the title menu; "Exit Game" ends the program.
  ASSERT_TRUE(AskToClose(display, std::stoul(window)));
  EXPECT_TRUE(Eventually([&] { return ClientSize(x, window) == "480x392"; })) << "not back at the title";
  click(210, 328);
  const std::optional<int> status = game.WaitFor(10s);
  ASSERT_TRUE(status.has_value()) << "the program did not end after Exit Game";
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the game left files behind in its temporary folder";
}

// Whether the music file in the game's folder holds this track now.
bool PlaysTrack(const std::filesystem::path& gameDir, int track) {
  static const platform::EmbeddedResourceStore resources;
  std::ifstream in(gameDir / "bmk_midi.tmp", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::span<const std::uint8_t> wanted = resources.Read("CUSTOM", track);
  return !bytes.empty() && std::equal(bytes.begin(), bytes.end(), wanted.begin(), wanted.end());
}

// How a test steers a year played by keys: the keys pressed on the title before Enter starts the game,
// the key to press at each look at the fight (none when empty), and what to wait for before each other
// key. By default a kick is pressed at every look, whoever's turn it is, and nothing is waited for.
struct YearSteering {
  std::vector<std::string> beforeStart;
  std::function<std::string()> keyNow = [] { return std::string("5"); };
  std::function<void(const std::string& key)> beforeKey = [](const std::string&) {};
  // How long the year may take to be decided.
  std::chrono::seconds longest{300};
};

// Plays the real program with these arguments under a private display through a year by keys alone,
// the variables of `more` added: Enter starts a new game, 5 kicks until the year's end shows in its
// music, T tries a lost year again, Escape goes back to the title, and Tab, Tab, Tab and Space leave by
// "Exit Game". The program must then end cleanly and leave nothing in its temporary folder. Its error
// output goes to the descriptor `errors` when one is given. Whether the year was won goes to `won`.
void PlayAYearByKeys(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                     const Environment& more, const YearSteering& steering, int errors, bool& won) {
  const std::filesystem::path temp = dir / "temp";
  std::filesystem::create_directories(temp);
  VirtualDisplay xvfb = StartXvfb();
  ASSERT_FALSE(xvfb.name.empty()) << "Xvfb did not start";
  const Environment x{{"DISPLAY", xvfb.name}};
  // As above: the D-Bus library's buffer kept until the end is no leak of the program's.
  const std::filesystem::path suppressions = dir / "lsan.supp";
  std::ofstream(suppressions) << "leak:libdbus-1.so\n";
  const char* lsan = std::getenv("LSAN_OPTIONS");
  Environment env{
      {"DISPLAY", xvfb.name},
      {"LSAN_OPTIONS", (lsan && *lsan ? std::string(lsan) + ":" : "") + "suppressions=" + suppressions.string()},
      {"SDL_VIDEODRIVER", "x11"},
      {"SDL_AUDIODRIVER", "dummy"},
      {"BRIMMOCK_SCALE", "1"},
      {"TMPDIR", temp.string()},
      {"TEMP", temp.string()},
      {"TMP", temp.string()}};
  for (const auto& [name, value] : more) env.insert_or_assign(name, value);
  std::vector<std::string> argv{BRIMMOCK_PROGRAM};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  Child game = Spawn(argv, env, errors, STDERR_FILENO);
  ASSERT_GT(game.Pid(), 0);
  std::istringstream found(Output({"timeout", "10", "xdotool", "search", "--sync", "--name", "Brimmock"}, x, 15s));
  std::string window;
  std::getline(found, window);
  ASSERT_FALSE(window.empty()) << "no window named Brimmock appeared";
  ASSERT_TRUE(Eventually([&] { return ClientSize(x, window) == "480x392"; })) << "the title menu never came";
  std::filesystem::path gameDir;
  for (const auto& entry : std::filesystem::directory_iterator(temp)) gameDir = entry.path();
  ASSERT_FALSE(gameDir.empty());

  // With no window manager the window is given the keyboard by hand; the keys then go where a player's would.
  Output({"xdotool", "windowfocus", "--sync", window}, x);
  const auto key = [&](const char* name) { Output({"xdotool", "key", name}, x); };

  // Enter presses the focused "Start New Game". The window takes the title's size before the loading
  // shows the menu, so on a slow build the first press may find no button yet: press until it does.
  steering.beforeKey("Return");
  for (const std::string& name : steering.beforeStart) key(name.c_str());
  ASSERT_TRUE(Eventually(
      [&] {
        key("Return");
        return Eventually([&] { return ClientSize(x, window) == "480x450"; }, 500ms);
      },
      15s, 0ms))
      << "no fight began";
  ASSERT_TRUE(Eventually([&] { return PlaysTrack(gameDir, 2); })) << "not the first year's music";

  // Kick whenever the turn comes; a key outside the player's turn does nothing, so it may go on being
  // pressed. The year ends in the next year's music or the game-over music.
  bool lost = false;
  won = false;
  const auto start = std::chrono::steady_clock::now();
  while (!won && !lost && std::chrono::steady_clock::now() - start < steering.longest) {
    if (const std::string now = steering.keyNow(); !now.empty()) key(now.c_str());
    std::this_thread::sleep_for(300ms);
    won = PlaysTrack(gameDir, 3);
    lost = PlaysTrack(gameDir, 8);
  }
  ASSERT_TRUE(won || lost) << "the year was not decided";
  if (lost) {
    steering.beforeKey("t");
    key("t");
    EXPECT_TRUE(Eventually([&] { return PlaysTrack(gameDir, 2); })) << "T did not try the year again";
  }

  // Escape closes the fight back to the title; Tab walks to "Exit Game" (past the now enabled "Continue
  // Game" and "Instructions/Story") and Space presses it.
  steering.beforeKey("Escape");
  key("Escape");
  ASSERT_TRUE(Eventually([&] { return ClientSize(x, window) == "480x392"; })) << "Escape did not go back to the title";
  for (int i = 0; i < 3; ++i) {
    steering.beforeKey("Tab");
    key("Tab");
  }
  steering.beforeKey("space");
  key("space");
  const std::optional<int> status = game.WaitFor(10s);
  ASSERT_TRUE(status.has_value()) << "the program did not end after Exit Game";
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the game left files behind in its temporary folder";
}

// A fresh folder under /tmp for one test, removed with all in it when the test ends.
struct TestFolder {
  std::filesystem::path path;
  explicit TestFolder(const char* prefix) {
    std::string name = std::string("/tmp/") + prefix + "XXXXXX";
    if (mkdtemp(name.data())) path = name;
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  ~TestFolder() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
};

// A message line as the diagnostic log keeps it when it is shown.
struct ShownLine {
  engine::MessageKind kind;
  std::string text;
};

std::vector<ShownLine> ShownMessages(const std::filesystem::path& log) {
  static const std::string mark = "message line (kind ";
  std::vector<ShownLine> shown;
  for (const std::string& line : Lines(log)) {
    const std::size_t at = line.find(mark);
    // "... (kind 2): It's Your Turn. Select Your Attack."
    if (at == std::string::npos || line.size() < at + mark.size() + 4) continue;
    const std::size_t kind = at + mark.size();
    shown.push_back({static_cast<engine::MessageKind>(line[kind] - '0'), line.substr(kind + 4)});
  }
  return shown;
}

bool IsSpokenMessage(const std::string& line) {
  return line.starts_with("Ring: ") || line.starts_with("You: ") || line.starts_with("Foe: ");
}

// The message lines shown so far that the voice has begun to say, by their place among the shown lines:
// the voice's lines are matched in order against the shown ones, skipping any chatter it never began.
std::size_t ShownLinesBegun(const std::vector<ShownLine>& shown, const std::vector<std::string>& spoken) {
  std::size_t next = 0;
  for (const std::string& line : spoken) {
    if (!IsSpokenMessage(line)) continue;
    std::size_t at = next;
    while (at < shown.size() && shell::SpokenMessage(shown[at].text, shown[at].kind) != line) ++at;
    if (at < shown.size()) next = at + 1;
  }
  return next;
}

// The year is recorded as it is played, at the player's pace on the real timers, and its replay played
// at once gives every line the window showed, in order, and ends on the title screen where the player left.
TEST(Smoke, AYearPlayedWithTheKeyboardAloneReplaysExactly) {
  for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "timeout"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const TestFolder dir("brimmock-keys-");
  ASSERT_FALSE(dir.path.empty());
  const std::filesystem::path log = dir.path / "log.txt";
  const std::filesystem::path replay = dir.path / "year.replay";
  const int errors = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(errors, 0);
  bool won = false;
  PlayAYearByKeys(dir.path, {"--record", replay.string()}, {{"BRIMMOCK_LOG", "1"}}, {}, errors, won);
  close(errors);
  if (HasFatalFailure()) return;

  std::string shown;
  for (const ShownLine& line : ShownMessages(log)) shown += line.text + "\n";
  ASSERT_GT(shown.size(), 200u) << "too few lines shown to be a year";
  const std::string temp = (dir.path / "temp").string();
  const std::string replayed = Output({BRIMMOCK_PROGRAM, "--replay", replay.string(), "--fast"},
                                      {{"TEMP", temp}, {"TMP", temp}, {"TMPDIR", temp}}, 60s);
  EXPECT_EQ(replayed.substr(0, shown.size()), shown) << (won ? "the year was won" : "the year was lost");
  EXPECT_EQ(replayed.substr(std::min(shown.size(), replayed.size())).rfind("Final state: screen title, ", 0), 0u)
      << replayed;
}

// A replay watched in the window plays by itself: a click of the player's on "Exit Game" is not taken, the
// replay's own click starts the fight, and Escape stops it where it is.
TEST(Smoke, AReplayInTheWindowPlaysByItselfUntilEscape) {
  for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "timeout"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const TestFolder dir("brimmock-watch-");
  ASSERT_FALSE(dir.path.empty());
  // The start of a kept game, to a moment of its first fight: a replay cut off at a line plays to there.
  const std::filesystem::path replay = dir.path / "start.replay";
  {
    std::ifstream kept(std::filesystem::path(BRIMMOCK_TESTS_DIR) / "replays" / "year-won.replay");
    std::ofstream cut(replay);
    std::string line;
    for (int i = 0; i < 400 && std::getline(kept, line); ++i) cut << line << "\n";
  }
  const std::filesystem::path temp = dir.path / "temp";
  std::filesystem::create_directories(temp);
  VirtualDisplay xvfb = StartXvfb();
  ASSERT_FALSE(xvfb.name.empty()) << "Xvfb did not start";
  const Environment x{{"DISPLAY", xvfb.name}};
  Pipe out;
  Child game = Spawn({BRIMMOCK_PROGRAM, "--replay", replay.string()},
                     {{"DISPLAY", xvfb.name},
                      {"SDL_VIDEODRIVER", "x11"},
                      {"SDL_AUDIODRIVER", "dummy"},
                      {"BRIMMOCK_SCALE", "1"},
                      {"TEMP", temp.string()},
                      {"TMP", temp.string()},
                      {"TMPDIR", temp.string()}},
                     out.fds[1]);
  out.CloseWrite();
  ASSERT_GT(game.Pid(), 0);
  std::istringstream found(Output({"timeout", "10", "xdotool", "search", "--sync", "--name", "Brimmock"}, x, 15s));
  std::string window;
  std::getline(found, window);
  ASSERT_FALSE(window.empty()) << "no window named Brimmock appeared";
  ASSERT_TRUE(Eventually([&] { return ClientSize(x, window) == "480x392"; })) << "the title menu never came";
  Output({"xdotool", "mousemove", "--window", window, "210", "328", "click", "1"}, x);
  ASSERT_TRUE(Eventually([&] { return ClientSize(x, window) == "480x450"; })) << "the replay began no fight";
  EXPECT_FALSE(game.WaitFor(0s)) << "the player's click on Exit Game was taken";
  Output({"xdotool", "windowfocus", "--sync", window}, x);
  Output({"xdotool", "key", "Escape"}, x);
  const std::optional<int> status = game.WaitFor(10s);
  ASSERT_TRUE(status.has_value()) << "Escape did not stop the replay";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(ReadFrom(out.fds[0], 5s, false).rfind("Final state: screen play, year 1996, ", 0), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the replay left files behind";
}

// A year played by keys at the game's own pace, with speech on a real speech-dispatcher whose module
// speaks each line with espeak-ng at a brisk but real rate: a key is pressed at every look, a third of a
// second apart, whoever's turn it is (a kick at the turn the moment it shows, a refused move and the
// question of the lives during Morvane's). The voice sets the pace: every line shown is said whole and
// in order, no news is cut off, and the voice is never more than a line behind the screen. The whole year
// is played to its end both ways; with "Fast Messages?" unticked every step takes two seconds or more and
// the year about six minutes, which the suite runs beside the others. The year is recorded as it is
// played, and its replay, played at once with no voice, gives every line the window showed.
struct RealVoiceYear : ::testing::TestWithParam<bool> {};

TEST_P(RealVoiceYear, PlayedByKeysAtTheGamesPaceIsSaidWholeAndInOrder) {
#ifdef BRIMMOCK_SANITIZE
  GTEST_SKIP() << "a year at the voice's pace takes minutes; the release tree plays it, and the speech thread "
                  "meets the sanitizers in the stopped daemon's test";
#endif
  const bool fast = GetParam();
  for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "timeout"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const std::string missing = SpeechDaemon::MissingVoice();
  if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
  const TestFolder dir("brimmock-spoken-");
  ASSERT_FALSE(dir.path.empty());
  std::filesystem::create_directories(dir.path / "speechd");
  // 300 words a minute, about 23 characters a second: brisk, as practised listeners set their voices, and
  // still slower than the one-second steps of "Fast Messages?", so the voice sets the pace.
  const SpeechDaemon daemon((dir.path / "speechd").string(), 300);
  ASSERT_FALSE(daemon.Address().empty()) << "the daemon did not come up:\n" << daemon.Reports();
  const std::filesystem::path log = dir.path / "log.txt";
  const int errors = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(errors, 0);
  struct CloseErrors {
    int fd;
    ~CloseErrors() { close(fd); }
  } closeErrors{errors};

  YearSteering steering;
  // "Fast Messages?" is the sixth stop from "Start New Game"; Space unticks it, and back.
  if (!fast)
    steering.beforeStart = {"Tab",       "Tab",       "Tab",       "Tab",       "Tab",      "space",
                            "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"};
  std::size_t looks = 0, mostBehind = 0;
  std::string whereBehind;
  steering.keyNow = [&] {
    const std::vector<ShownLine> shown = ShownMessages(log);
    const std::vector<std::string> spoken = daemon.Spoken();
    if (!shown.empty() && shown.size() - ShownLinesBegun(shown, spoken) > mostBehind) {
      mostBehind = shown.size() - ShownLinesBegun(shown, spoken);
      whereBehind = "shown last: " + shown.back().text + "\nspoken last:";
      for (std::size_t i = spoken.size() > 4 ? spoken.size() - 4 : 0; i < spoken.size(); ++i) {
        whereBehind += "\n  " + spoken[i];
      }
    }
    // A power kick at every look, whoever's turn it is, and every twentieth look the question of the lives.
    return std::string(++looks % 20 == 0 ? "l" : "6");
  };
  // The year takes about 250 s with "Fast Messages?" and 400 s without on a quiet machine; a busy one
  // renders and says each line later, so the limit only guards against a year that is never decided.
  steering.longest = fast ? 450s : 540s;
  bool won = false;
  const std::filesystem::path replay = dir.path / "spoken.replay";
  PlayAYearByKeys(dir.path, {"--speak", "--record", replay.string()},
                  {{"SPEECHD_ADDRESS", daemon.Address()}, {"BRIMMOCK_LOG", "1"}}, steering, errors, won);
  if (HasFailure()) {
    std::string errorOutput;
    for (const std::string& line : Lines(log)) errorOutput += line + "\n";
    ADD_FAILURE() << "the game's error output:\n" << errorOutput;
  }
  if (HasFatalFailure()) return;
  EXPECT_TRUE(won) << "the year was lost";

  // Every message line shown was said to its end, in order, but for hand-overs and the player's banners,
  // which may give way.
  const std::vector<ShownLine> shown = ShownMessages(log);
  const std::vector<std::string> saidWhole = daemon.SaidWhole();
  std::vector<std::string> news, saidNews;
  for (const ShownLine& line : shown) {
    if (!shell::IsChatter(line.text, line.kind)) news.push_back(shell::SpokenMessage(line.text, line.kind));
  }
  for (const std::string& line : saidWhole) {
    if (IsSpokenMessage(line) && std::find(news.begin(), news.end(), line) != news.end()) saidNews.push_back(line);
  }
  // The player leaves by Escape and "Exit Game" with the line shown last maybe still to be said.
  ASSERT_LE(saidNews.size(), news.size());
  EXPECT_TRUE(std::equal(saidNews.begin(), saidNews.end(), news.begin())) << "every line of news said whole, in order";
  EXPECT_LE(news.size() - saidNews.size(), 1u) << "news shown but never said";
  EXPECT_NE(std::find(saidNews.begin(), saidNews.end(), "Ring: You Have DEFEATED Morvane!!!"), saidNews.end());
  EXPECT_GT(news.size(), 10u) << "too few lines shown to be a year";
  EXPECT_LE(mostBehind, 1u) << "the voice fell more than a line behind the screen:\n" << whereBehind;
  const auto saidAt = [&](const std::string& text) {
    return std::find_if(saidWhole.begin(), saidWhole.end(), [&](const std::string& l) { return l.starts_with(text); }) -
           saidWhole.begin();
  };
  EXPECT_LT(saidAt("Not your turn"), static_cast<long>(saidWhole.size())) << "a refused move says why";
  EXPECT_LT(saidAt("You "), static_cast<long>(saidWhole.size())) << "the lives were said";
  EXPECT_LT(saidAt("Ring: You received"), saidAt("Year 1997.")) << "the bonus is said whole before the next year";

  // The replay plays with no voice, and its fight waits where the voice held this one: the same lines.
  std::string shownText;
  for (const ShownLine& line : shown) shownText += line.text + "\n";
  const std::string temp = (dir.path / "temp").string();
  const std::string replayed = Output({BRIMMOCK_PROGRAM, "--replay", replay.string(), "--fast"},
                                      {{"TEMP", temp}, {"TMP", temp}, {"TMPDIR", temp}}, 60s);
  EXPECT_EQ(replayed.substr(0, shownText.size()), shownText);
  EXPECT_EQ(replayed.substr(std::min(shownText.size(), replayed.size())).rfind("Final state: screen title, ", 0), 0u)
      << replayed;
}

INSTANTIATE_TEST_SUITE_P(FastMessages, RealVoiceYear, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Fast" : "Slow"; });

// A speech-dispatcher that stops answering for ten seconds in the middle of a fight, and later one that
// is ended and started anew, with openbox managing the window: the game goes on throughout, in silence
// while the daemon is away, answers every ping and closes its fight when asked, speaks again once a
// daemon answers, and ends cleanly on SIGTERM.
TEST(Smoke, ASpeechDaemonThatStopsOrRestartsNeverHoldsTheGame) {
  for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "timeout", "openbox", "xprop"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const std::string missing = SpeechDaemon::Missing();
  if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
  const TestFolder dir("brimmock-hung-");
  ASSERT_FALSE(dir.path.empty());
  const std::string daemonFolder = (dir.path / "speechd").string();
  std::filesystem::create_directories(daemonFolder);
  std::optional<SpeechDaemon> daemon(std::in_place, daemonFolder);
  ASSERT_FALSE(daemon->Address().empty()) << "the daemon did not come up:\n" << daemon->Reports();
  const std::filesystem::path log = dir.path / "log.txt";
  const int errors = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(errors, 0);
  struct CloseErrors {
    int fd;
    ~CloseErrors() { close(fd); }
  } closeErrors{errors};
  const std::filesystem::path temp = dir.path / "temp";
  std::filesystem::create_directories(temp);
  VirtualDisplay xvfb = StartXvfb();
  ASSERT_FALSE(xvfb.name.empty()) << "Xvfb did not start";
  const Environment x{{"DISPLAY", xvfb.name}};
  // Its notes on a menu it does not find go nowhere.
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const Child windowManager = Spawn({"openbox", "--sm-disable"}, x, nowhere, STDOUT_FILENO, SIGTERM, true);
  if (nowhere >= 0) close(nowhere);
  ASSERT_TRUE(Eventually([&] {
    return Output({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, x).find("window id") != std::string::npos;
  })) << "openbox did not start";
  const std::filesystem::path suppressions = dir.path / "lsan.supp";
  std::ofstream(suppressions) << "leak:libdbus-1.so\n";
  const char* lsan = std::getenv("LSAN_OPTIONS");
  Child game =
      Spawn({BRIMMOCK_PROGRAM, "--speak"},
            {{"DISPLAY", xvfb.name},
             {"LSAN_OPTIONS", (lsan && *lsan ? std::string(lsan) + ":" : "") + "suppressions=" + suppressions.string()},
             {"SDL_VIDEODRIVER", "x11"},
             {"SDL_AUDIODRIVER", "dummy"},
             {"BRIMMOCK_SCALE", "1"},
             {"BRIMMOCK_LOG", "1"},
             {"SPEECHD_ADDRESS", daemon->Address()},
             {"TMPDIR", temp.string()},
             {"TEMP", temp.string()},
             {"TMP", temp.string()}},
            errors, STDERR_FILENO);
  ASSERT_GT(game.Pid(), 0);
  std::istringstream found(Output({"timeout", "10", "xdotool", "search", "--sync", "--name", "Brimmock"}, x, 15s));
  std::string window;
  std::getline(found, window);
  ASSERT_FALSE(window.empty()) << "no window named Brimmock appeared";
  ASSERT_TRUE(Eventually([&] { return ClientSize(x, window) == "480x392"; })) << "the title menu never came";
  Output({"xdotool", "windowfocus", "--sync", window}, x);
  const auto key = [&](const char* name) { Output({"xdotool", "key", name}, x); };
  const auto startFight = [&] {
    return Eventually(
        [&] {
          key("Return");
          return Eventually([&] { return ClientSize(x, window) == "480x450"; }, 500ms);
        },
        15s, 0ms);
  };
  ASSERT_TRUE(startFight()) << "no fight began";
  const auto saysMessages = [&] {
    const std::vector<std::string> spoken = daemon->Spoken();
    return std::count_if(spoken.begin(), spoken.end(), IsSpokenMessage);
  };
  ASSERT_TRUE(Eventually([&] { return saysMessages() > 0; })) << "nothing said:\n" << daemon->Reports();
  ASSERT_TRUE(AnswersPing(xvfb.name, std::stoul(window), 2s)) << "the window does not answer pings at all";

  // Ten seconds of a daemon that does not answer: the fight goes on, kicks and all, every ping is answered
  // at once, and closing the window goes back to the title at once, and Enter into a fight again.
  daemon->Pause();
  const std::size_t shownAtPause = ShownMessages(log).size();
  const auto pausedAt = std::chrono::steady_clock::now();
  bool closed = false;
  int pings = 0, unanswered = 0;
  while (std::chrono::steady_clock::now() - pausedAt < 10s) {
    key("5");
    ++pings;
    // Window managers take a window that leaves a ping unanswered for a few seconds as hung; a second is
    // long on a loaded machine for a window that still takes its events.
    if (!AnswersPing(xvfb.name, std::stoul(window), 1s)) ++unanswered;
    std::this_thread::sleep_for(100ms);
    if (!closed && std::chrono::steady_clock::now() - pausedAt > 5s) {
      ASSERT_TRUE(AskToClose(xvfb.name, std::stoul(window)));
      EXPECT_TRUE(Eventually([&] { return ClientSize(x, window) == "480x392"; }, 3s)) << "the close went unanswered";
      EXPECT_TRUE(startFight()) << "no fight began again";
      closed = true;
    }
  }
  EXPECT_GE(ShownMessages(log).size(), shownAtPause + 4) << "the fight stood still while the daemon did";
  EXPECT_GT(pings, 10);
  EXPECT_EQ(unanswered, 0) << "pings went unanswered while the daemon was stopped";
  // Kicks go on being pressed until the daemon says a message again.
  const auto speechComesBack = [&] {
    const auto spokenBefore = static_cast<std::ptrdiff_t>(saysMessages());
    return Eventually(
        [&] {
          key("5");
          return saysMessages() > spokenBefore;
        },
        20s, 300ms);
  };
  daemon->Resume();
  EXPECT_TRUE(speechComesBack()) << "speech did not come back once the daemon ran again:\n" << daemon->Reports();

  // A daemon ended and started anew at the same place.
  daemon.reset();
  daemon.emplace(daemonFolder);
  ASSERT_FALSE(daemon->Address().empty()) << "the daemon did not come up again";
  EXPECT_TRUE(speechComesBack()) << "speech did not come back after the daemon's restart:\n" << daemon->Reports();

  // SIGTERM ends the game cleanly, leaving nothing behind.
  kill(game.Pid(), SIGTERM);
  const std::optional<int> status = game.WaitFor(10s);
  ASSERT_TRUE(status.has_value()) << "SIGTERM did not end the program";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
  EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the game left files behind";
  if (HasFailure()) {
    std::string errorOutput;
    for (const std::string& line : Lines(log)) errorOutput += line + "\n";
    ADD_FAILURE() << "the game's error output:\n" << errorOutput;
  }
}

}  // namespace

// Xlib comes last: its macros (None, True, Status...) would break the test framework's headers.
#include <X11/Xlib.h>

namespace {

bool AskToClose(const std::string& display, unsigned long window) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(d, window, False, NoEventMask, &e) != 0;
  XFlush(d);
  XCloseDisplay(d);
  return sent;
}

bool AnswersPing(const std::string& display, unsigned long window, std::chrono::milliseconds limit) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  // The window answers on the root window, to whoever watches its children there.
  const Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
  // Each ping carries a stamp of its own, so that an answer to openbox's or an earlier one is not taken.
  static long stamp = 1;
  const long mine = ++stamp;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = protocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(ping);
  e.xclient.data.l[1] = mine;
  e.xclient.data.l[2] = static_cast<long>(window);
  bool answered = false;
  if (XSendEvent(d, window, False, NoEventMask, &e) != 0) {
    XFlush(d);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!answered) {
      while (!answered && XPending(d) > 0) {
        XEvent got{};
        XNextEvent(d, &got);
        answered = got.type == ClientMessage && got.xclient.window == root && got.xclient.message_type == protocols &&
                   got.xclient.data.l[0] == static_cast<long>(ping) && got.xclient.data.l[1] == mine;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (answered || left <= 0) break;
      pollfd waiting{ConnectionNumber(d), POLLIN, 0};
      poll(&waiting, 1, static_cast<int>(left));
    }
  }
  XCloseDisplay(d);
  return answered;
}

}  // namespace

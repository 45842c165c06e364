// What the real-window benchmarks share: a private Xvfb display and scratch folder, the real game and the
// floor programs started on it with silent sound (SDL's dummy driver, which still runs the mixer and the
// synthesizer in real time), and the window watched through a connection of the benchmark's own to the
// display and clicked through xdotool.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "testkit/scratch_dir.h"

namespace bench {

using testing_support::Child;
using testing_support::Clock;
using testing_support::Environment;

inline constexpr const char* kGameTitle = "Brimmock - a freeware game by Bramblewick Softworks";
inline constexpr const char* kFloorTitle = "Brimmock window floor";
inline constexpr const char* kMusicFloorTitle = "Brimmock window and music floor";
inline constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor seconds per wall second that the process uses over the time, from /proc/PID/stat.
inline double CpuLoad(pid_t pid, std::chrono::milliseconds over) {
  const long before = testing_support::CpuTicks(pid);
  const auto start = Clock::now();
  std::this_thread::sleep_for(over);
  const long after = testing_support::CpuTicks(pid);
  if (before < 0 || after < 0) return std::nan("");
  return static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / SecondsSince(start);
}

inline double Megabytes(long kilobytes) { return kilobytes < 0 ? std::nan("") : kilobytes / 1024.0; }

// Whether a window of that name, the top-level window or one of its children (a window manager puts the
// program's window inside a frame of its own), is viewable with a client area of that size.
inline bool ShowsAtSize(Display* display, Window window, const std::string& title, int width, int height,
                        int depth = 0) {
  char* name = nullptr;
  bool shown = false;
  if (XFetchName(display, window, &name) && name) {
    XWindowAttributes attributes{};
    shown = title == name && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
            attributes.width == width && attributes.height == height;
    XFree(name);
  }
  if (shown || depth == 2) return shown;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
  for (unsigned i = 0; i < count && !shown; ++i)
    shown = ShowsAtSize(display, children[i], title, width, height, depth + 1);
  if (children) XFree(children);
  return shown;
}

// The window of that name, the top-level one or one inside a window manager's frame, once it is viewable.
inline Window FindViewable(Display* display, Window window, const std::string& title, int depth = 0) {
  char* name = nullptr;
  bool found = false;
  if (XFetchName(display, window, &name) && name) {
    XWindowAttributes attributes{};
    found = title == name && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    XFree(name);
  }
  if (found) return window;
  if (depth == 2) return 0;
  Window root = 0, parent = 0, *children = nullptr, inside = 0;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !inside; ++i) inside = FindViewable(display, children[i], title, depth + 1);
  if (children) XFree(children);
  return inside;
}

// Whether the window shows anything but black, the colour SDL makes its windows with, at one of five
// points spread over it: the program has sent its first frame.
inline bool ShowsAPicture(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.width < 4 || attributes.height < 4) {
    return false;
  }
  const int w = attributes.width, h = attributes.height;
  const int points[5][2] = {
      {w / 2, h / 2}, {w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
  for (const auto& [x, y] : points) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) continue;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    if ((pixel & 0xFFFFFFul) != 0) return true;
  }
  return false;
}

class RealWindowSession {
 public:
  // The first program the session needs that is not installed, or empty.
  static std::string Missing() { return testing_support::MissingProgram({"Xvfb", "xdotool", "xwininfo"}); }

  // The screen is "WIDTHxHEIGHTxDEPTH": a large one leaves room for the window at 2x and 3x.
  explicit RealWindowSession(const std::string& screen = "1024x768x24")
      : display_(testing_support::StartXvfb(std::chrono::seconds(15), screen)), x_{{"DISPLAY", display_.name}} {}

  // Empty when the display is up, else why not.
  std::string Problem() const {
    if (display_.name.empty()) return "Xvfb did not start";
    return "";
  }
  const Environment& X() const { return x_; }

  // The real game with a fresh private TEMP, TMP and TMPDIR of its own, given back in `temp`, at the
  // player's scale setting when one is given.
  Child StartGame(std::filesystem::path& temp, int scale = 0) {
    temp = std::filesystem::path(scratch_.Path()) / ("game-" + std::to_string(++starts_));
    std::filesystem::create_directories(temp);
    Environment env{{"TEMP", temp.string()}, {"TMP", temp.string()}, {"TMPDIR", temp.string()}};
    if (scale > 0) env["BRIMMOCK_SCALE"] = std::to_string(scale);
    return Start({BRIMMOCK_PROGRAM}, env);
  }
  // The bare window at the title menu's width times the scale and that many times the height.
  Child StartWindowFloor(int scale = 1, int height = 392) {
    return Start({BRIMMOCK_WINDOW_FLOOR, kFloorTitle, std::to_string(scale), std::to_string(height)}, {});
  }

  // The bare MIDI player on the game's title music; it has started playing when `ready` is true.
  Child StartMidiFloor(bool& ready) {
    testing_support::Pipe out;
    Child child = Start({BRIMMOCK_MIDI_FLOOR, BRIMMOCK_TITLE_MUSIC, kSoundFont}, {}, out.fds[1]);
    out.CloseWrite();
    ready = child.Pid() > 0 && testing_support::ReadFrom(out.fds[0], std::chrono::seconds(15), true) == "playing\n";
    return child;
  }

  // The bare window playing the game's title music, at the title menu's width times the scale and that
  // many times the height; it has its window up and plays when `ready` is true.
  Child StartWindowMusicFloor(bool& ready, int scale = 1, int height = 392) {
    testing_support::Pipe out;
    Child child = Start({BRIMMOCK_WINDOW_MUSIC_FLOOR, kMusicFloorTitle, BRIMMOCK_TITLE_MUSIC, kSoundFont,
                         std::to_string(scale), std::to_string(height)},
                        {}, out.fds[1]);
    out.CloseWrite();
    ready = child.Pid() > 0 && testing_support::ReadFrom(out.fds[0], std::chrono::seconds(15), true) == "playing\n";
    return child;
  }

  // Watches the display every millisecond until the window of that name shows a client area of that size;
  // the seconds from `since` until then, or nothing when it never came. The benchmark asks the server
  // itself: a program started for every look (xwininfo) takes milliseconds of its own to answer, and
  // competes for the processor with the program being timed.
  std::optional<double> SecondsUntilSize(const std::string& title, const std::string& size, Clock::time_point since,
                                         Clock::duration limit = std::chrono::seconds(20)) const {
    int width = 0, height = 0;
    Display* display = Connection();
    if (!display || std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2) return std::nullopt;
    const bool came = testing_support::Eventually(
        [&] { return ShowsAtSize(display, DefaultRootWindow(display), title, width, height); }, limit,
        std::chrono::milliseconds(1));
    if (!came) return std::nullopt;
    return SecondsSince(since);
  }

  // Watches the display, as above, until the window of that name shows its first frame: the seconds
  // from `since` until then, or nothing when it never came.
  std::optional<double> SecondsUntilFirstPicture(const std::string& title, Clock::time_point since,
                                                 Clock::duration limit = std::chrono::seconds(20)) const {
    Display* display = Connection();
    if (!display) return std::nullopt;
    const bool came = testing_support::Eventually(
        [&] {
          const Window window = FindViewable(display, DefaultRootWindow(display), title);
          return window && ShowsAPicture(display, window);
        },
        limit, std::chrono::milliseconds(1));
    if (!came) return std::nullopt;
    return SecondsSince(since);
  }

  std::string WindowId(const std::string& title) const {
    std::istringstream found(testing_support::Output({"xdotool", "search", "--name", title}, x_));
    std::string window;
    std::getline(found, window);
    return window;
  }

  void Click(const std::string& window, int x, int y) const {
    testing_support::Output(
        {"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"}, x_);
  }

  // Presses a key (in xdotool's names, "ctrl+plus") on the window.
  void Key(const std::string& window, const std::string& key) const {
    testing_support::Output({"xdotool", "key", "--window", window, key}, x_);
  }

 private:
  Child Start(const std::vector<std::string>& argv, Environment env, int out = -1) {
    env["DISPLAY"] = display_.name;
    env["SDL_VIDEODRIVER"] = "x11";
    env["SDL_AUDIODRIVER"] = "dummy";
    env["SDL_SOUNDFONTS"] = "";
    return testing_support::Spawn(argv, env, out);
  }

  // The benchmark's own connection to the display, opened at the first look.
  Display* Connection() const {
    if (!display_.name.empty() && !x11_) {
      // A window that goes between two questions about it is no error of the benchmark's: Xlib would end
      // the program for it.
      XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
      x11_.reset(XOpenDisplay(display_.name.c_str()));
    }
    return x11_.get();
  }

  struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
  };

  testkit::ScratchDir scratch_{"brimmock-bench-"};
  testing_support::VirtualDisplay display_;
  mutable std::unique_ptr<Display, DisplayCloser> x11_;
  Environment x_;
  int starts_ = 0;
};

// The music file the game keeps in its own folder under `temp`, when there is one.
inline std::filesystem::path FindMusicFile(const std::filesystem::path& temp) {
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(temp, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->path().filename() == "bmk_midi.tmp") return it->path();
  }
  return {};
}

}  // namespace bench

// Where the real window goes on real screens: under a window manager (openbox on Xvfb) at several screen
// sizes and each factor, its frame stays on the screen through the loading, the title, a fight and the
// size keys; the desktop's own density setting (Xft.dpi) chooses the factor.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop_dpi.h"
#include "support/child_process.h"
#include "support/x_window.h"
#include "testkit/scratch_dir.h"

namespace {

using namespace std::chrono_literals;
using namespace testing_support;

TEST(DesktopDensity, XftDpiIsReadFromTheResourcesText) {
  struct Case {
    const char* resources;
    std::optional<float> dpi;
  } const cases[] = {
      {"Xft.dpi:\t192\n", 192.0f},
      {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144.0f},
      {"Xft.dpi:\t120", 120.0f},
      {"", std::nullopt},
      {"Xft.antialias:\t1\n", std::nullopt},
      {"Xft.dpi:\tlarge\n", std::nullopt},
      {"Xft.dpi:\t0\n", std::nullopt},
      {"Xcursor.size:\t24\nXft.dpix:\t192\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::XftDpiOf(c.resources), c.dpi) << c.resources;
}

class RealScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingProgram({"Xvfb", "xdotool", "openbox", "xrdb"}); !missing.empty()) {
      GTEST_SKIP() << missing << " is not installed";
    }
  }

  // An X server with a screen of this size, optionally with a window manager and the desktop's resources.
  void StartScreen(const std::string& size, bool managed, const std::string& resources = "") {
    windowManager_ = Child();
    x_.reset();
    xvfb_ = StartXvfb(15s, size + "x24");
    ASSERT_FALSE(xvfb_.name.empty()) << "Xvfb did not start";
    x_ = ConnectX(xvfb_.name);
    ASSERT_NE(x_, nullptr);
    if (!resources.empty()) {
      const std::filesystem::path file = temp_.Path() + "/resources";
      std::ofstream(file) << resources;
      Output({"xrdb", "-merge", file.string()}, Display());
    }
    if (managed) {
      windowManager_ = Spawn({"openbox", "--sm-disable"}, Display(), -1, STDOUT_FILENO, SIGTERM, true);
      // The window manager is ready once it has said so on the root window.
      ASSERT_TRUE(Eventually([&] {
        return Output({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, Display()).find("window id") != std::string::npos;
      }));
    }
  }

  Environment Display() const { return {{"DISPLAY", xvfb_.name}}; }

  Child StartGame(const std::string& scale) {
    Environment more;
    if (!scale.empty()) more["BRIMMOCK_SCALE"] = scale;
    return StartGameOn(xvfb_.name, temp_.Path(), more);
  }

  unsigned long WaitForWindow() { return WaitForGameWindow(x_.get()); }

  testkit::ScratchDir temp_;
  VirtualDisplay xvfb_;
  Child windowManager_;
  std::shared_ptr<XLink> x_;
};

// Watches the window's frame on its own thread until stopped, and keeps every place where it left the
// screen.
class FrameWatch {
 public:
  FrameWatch(const std::string& display, unsigned long window, int width, int height)
      : x_(ConnectX(display)), thread_([=, this] {
          while (!stop_) {
            if (const std::optional<ScreenBox> f = FrameOf(x_.get(), window)) {
              if (f->x < 0 || f->y < 0 || f->x + f->width > width || f->y + f->height > height) {
                const std::lock_guard hold(lock_);
                off_.push_back(std::to_string(f->width) + "x" + std::to_string(f->height) + " at " +
                               std::to_string(f->x) + "," + std::to_string(f->y));
              }
            }
            std::this_thread::sleep_for(2ms);
          }
        }) {}
  ~FrameWatch() {
    stop_ = true;
    thread_.join();
  }
  FrameWatch(const FrameWatch&) = delete;
  FrameWatch& operator=(const FrameWatch&) = delete;

  std::vector<std::string> Off() {
    const std::lock_guard hold(lock_);
    return off_;
  }

 private:
  std::shared_ptr<XLink> x_;
  std::atomic<bool> stop_ = false;
  std::mutex lock_;
  std::vector<std::string> off_;
  std::thread thread_;
};

TEST_F(RealScreens, TheFrameStaysOnTheScreenAtEverySizeAndFactor) {
  struct Screen {
    const char* size;
    int width, height;
  } const screens[] = {{"1280x800", 1280, 800}, {"1920x1080", 1920, 1080}, {"2560x1600", 2560, 1600}};
  for (const Screen& screen : screens) {
    StartScreen(screen.size, true);
    for (const char* factor : {"1", "2", "3"}) {
      const std::string run = std::string(screen.size) + " at " + factor + "x";
      Child game = StartGame(factor);
      const unsigned long window = WaitForWindow();
      ASSERT_NE(window, 0u) << run;
      std::optional<FrameWatch> watch;
      watch.emplace(xvfb_.name, window, screen.width, screen.height);
      // The window opens at the factor asked for where it fits, else at the largest that does.
      int scale = 0;
      ASSERT_TRUE(Eventually(
          [&] {
            const std::string size = SizeOf(x_.get(), window);
            for (int s : {1, 2, 3}) {
              if (size == std::to_string(480 * s) + "x" + std::to_string(392 * s)) scale = s;
            }
            return scale != 0;
          },
          15s, 5ms))
          << run << ": no title menu";
      EXPECT_LE(scale, std::stoi(factor)) << run;
      const auto sized = [&](int s, int height) {
        return Eventually(
            [&] { return SizeOf(x_.get(), window) == std::to_string(480 * s) + "x" + std::to_string(height * s); }, 5s,
            5ms);
      };
      // Into a fight, then the size keys up and down.
      const Environment x = Display();
      ASSERT_TRUE(Eventually(
          [&] {
            Output({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(210 * scale),
                    std::to_string(230 * scale), "click", "1"},
                   x);
            return sized(scale, 450);
          },
          15s, 0ms))
          << run << ": no fight";
      Output({"xdotool", "windowactivate", "--sync", std::to_string(window), "key", "ctrl+equal"}, x);
      std::this_thread::sleep_for(500ms);
      Output({"xdotool", "windowactivate", "--sync", std::to_string(window), "key", "ctrl+minus"}, x);
      std::this_thread::sleep_for(500ms);
      Output({"xdotool", "windowactivate", "--sync", std::to_string(window), "key", "ctrl+minus"}, x);
      std::this_thread::sleep_for(500ms);
      EXPECT_TRUE(sized(1, 450)) << run << ": Ctrl+minus did not come down to 1x";
      const std::vector<std::string> off = watch->Off();
      EXPECT_TRUE(off.empty()) << run << ": the frame left the screen " << off.size() << " times, first "
                               << (off.empty() ? "" : off.front());
      watch.reset();
      AskToClose(x_.get(), window);
      ASSERT_TRUE(sized(1, 392)) << run;
      AskToClose(x_.get(), window);
      const std::optional<int> ended = game.WaitFor(10s);
      ASSERT_TRUE(ended.has_value()) << run;
      EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << run;
    }
  }
}

TEST_F(RealScreens, TheDesktopsXftDpiChoosesTheFactor) {
  // Xvfb states its screen's size in millimetres for 100 dots per inch; the desktop's setting wins.
  StartScreen("1920x1080", false, "Xft.dpi: 192\n");
  {
    const std::string said = Output({"xrdb", "-query"}, Display());
    ASSERT_NE(said.find("Xft.dpi"), std::string::npos) << said;
  }
  {
    testkit::ScopedEnv display("DISPLAY", xvfb_.name);
    EXPECT_EQ(platform::DesktopFontDpi(), 192.0f);
  }
  Child game = StartGame("");
  const unsigned long window = WaitForWindow();
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(Eventually([&] { return SizeOf(x_.get(), window) == "960x784"; }, 15s, 5ms)) << SizeOf(x_.get(), window);
  AskToClose(x_.get(), window);
  ASSERT_TRUE(game.WaitFor(10s).has_value());

  // Without the resource the same screen opens at the design's size.
  StartScreen("1920x1080", false);
  {
    testkit::ScopedEnv display("DISPLAY", xvfb_.name);
    EXPECT_EQ(platform::DesktopFontDpi(), std::nullopt);
  }
}

}  // namespace

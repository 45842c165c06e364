// The window host on SDL's dummy display: presses and releases become clicks on the right widget,
// closing asks the form, the window follows the form's height, widgets choose their cursors, and a timer's
// tick that changed nothing draws nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/event_loop.h"
#include "forms/form.h"
#include "forms/window_cursors.h"
#include "forms/window_host.h"
#include "platform/clock.h"
#include "platform/resource_store.h"
#include "platform/sdl_session.h"
#include "shell/game.h"
#include "shell/window_settings.h"
#include "support/host_events.h"
#include "support/host_fixture.h"
#include "testkit/doubles.h"
#include "testkit/headless_game.h"
#include "testkit/scratch_dir.h"
#include "testkit/virtual_time.h"

namespace {

using testing_support::Place;
using testing_support::PushMouseButton;

// Builds the text form of a cursor, 32 rows of 32 equal characters followed by the hotspot line,
// and gives back the parsed image. Callers check the pointer before relying on it.
std::shared_ptr<const forms::CursorImage> Cursor(char fill) {
  std::string drawing;
  for (int row = 0; row < 32; ++row) drawing += std::string(32, fill) + "\n";
  drawing += "hotspot 1 2\n";
  return forms::ParseCursor(drawing);
}

// A small window: a button in front of a check box that it half covers, and a plain label.
struct HostFixture : testing_support::HostFixtureBase<> {
  forms::CommandButton front{"Front"};
  forms::CheckBox box{"Box"};
  forms::Label plain{"Plain"};
  std::vector<std::string> clicks;

  HostFixture() {
    // The form's height includes the window frame and is counted in twips, so the frame is added
    // to the wanted 100 pixels before converting.
    form.Height = (100 + forms::Form::FramePixels) * forms::TwipsPerPixel;
    // The button covers x 10 to 69 and y 10 to 29, and the check box x 40 to 119 and y 20 to 39.
    // They overlap from 40,20 to 69,29, which is where the tests aim at 50,25.
    Place(front, 10, 10, 60, 20);
    Place(box, 40, 20, 80, 20);
    Place(plain, 10, 60, 60, 20);
    // The casts give the list one common pointer type. The order matters too: the button is added
    // first and so lies in front of the check box.
    for (forms::Widget* w : {static_cast<forms::Widget*>(&front), static_cast<forms::Widget*>(&box),
                             static_cast<forms::Widget*>(&plain)}) {
      form.Add(*w);
      // The pointer is captured by value because the loop variable is gone by the time a click
      // arrives.
      w->Click = [this, w] { clicks.push_back(w->Name); };
    }
  }

  // The event carries the host's window id, since SDL window events name the window they belong
  // to. The function returns void because a failing ASSERT leaves it with a plain return.
  static void PushClose(const forms::WindowHost& host) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = host.WindowId();
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
};

TEST_F(HostFixture, APressAndAReleaseOnTheSameFrontMostWidgetClickIt) {
  forms::WindowHost host(form, loop, forms::HostSettings{shell::BuiltInFontFaces(), ""});
  struct Case {
    int downX, downY, upX, upY;
    std::vector<std::string> expected;
  } const cases[] = {
      {20, 15, 25, 18, {"Front"}},                      // the button alone
      {50, 25, 52, 26, {"Front"}},                      // where the button covers the check box
      {100, 35, 100, 35, {"Box"}},                      // the part of the check box not covered
      {20, 15, 100, 35, {}},                            // pressed on one widget, released on another
      {20, 65, 20, 65, {"Plain"}}, {5, 90, 5, 90, {}},  // the window's own background
  };
  for (const Case& c : cases) {
    clicks.clear();
    ASSERT_TRUE(PushMouseButton(host, SDL_MOUSEBUTTONDOWN, c.downX, c.downY));
    ASSERT_TRUE(PushMouseButton(host, SDL_MOUSEBUTTONUP, c.upX, c.upY));
    loop.DoEvents();
    EXPECT_EQ(clicks, c.expected) << "down " << c.downX << "," << c.downY << " up " << c.upX << "," << c.upY;
  }
  EXPECT_TRUE(box.Value) << "the one click on the check box toggled it";

  front.Visible = false;
  clicks.clear();
  ASSERT_TRUE(PushMouseButton(host, SDL_MOUSEBUTTONDOWN, 50, 25));
  ASSERT_TRUE(PushMouseButton(host, SDL_MOUSEBUTTONUP, 50, 25));
  loop.DoEvents();
  EXPECT_EQ(clicks, std::vector<std::string>{"Box"}) << "a hidden button lets the click through";
}

TEST_F(HostFixture, ClosingTheWindowAsksTheFormWhichMayRefuse) {
  int asked = 0;
  form.Unload = [&](bool& cancel) { cancel = ++asked == 1; };
  forms::WindowHost host(form, loop, forms::HostSettings{shell::BuiltInFontFaces(), ""});
  PushClose(host);
  loop.DoEvents();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(form.Closed);
  EXPECT_FALSE(loop.Quitting()) << "the first close was refused";

  PushClose(host);
  loop.DoEvents();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(form.Closed);
  EXPECT_TRUE(loop.Quitting());
}

TEST_F(HostFixture, ATerminationSignalEndsTheProgramThroughTheFormsOwnClosing) {
  int asked = 0;
  form.Unload = [&](bool& cancel) { cancel = ++asked == 1; };
  forms::WindowHost host(form, loop, forms::HostSettings{shell::BuiltInFontFaces(), ""});
  SDL_Event e{};
  e.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  loop.DoEvents();
  EXPECT_EQ(asked, 2) << "refused once, then asked again";
  EXPECT_TRUE(form.Closed);
  EXPECT_TRUE(loop.Quitting());
}

TEST_F(HostFixture, TheWindowShowsTheFormsFrameAndFollowsItsHeight) {
  forms::WindowHost host(form, loop, forms::HostSettings{shell::BuiltInFontFaces(), ""});
  host.Show();
  SDL_Window* window = SDL_GetWindowFromID(host.WindowId());
  ASSERT_NE(window, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 480);
  EXPECT_EQ(h, 100);
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);

  form.Height = (150 + forms::Form::FramePixels) * forms::TwipsPerPixel;
  // The new height reaches the window when the form is painted, so the size is read after a
  // refresh.
  loop.Refresh();
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(h, 150);
  // The surface is fetched after the resize because SDL invalidates a window's surface when its
  // size changes.
  SDL_Surface* screen = SDL_GetWindowSurface(window);
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->h, 150);
  Uint8 r = 0, g = 0, b = 0;
  // The pitch is the length of a row in bytes, so dividing by 4 turns it into 32-bit pixels. The
  // point 200,140 lies below the old height of 100, in the part that the window has just gained.
  SDL_GetRGB(static_cast<const Uint32*>(screen->pixels)[(140 * screen->pitch) / 4 + 200], screen->format, &r, &g, &b);
  EXPECT_EQ((forms::Color{r, g, b}), form.BackColor) << "the frame reached the window's own surface";
}

TEST_F(HostFixture, OnlyChangedPixelsReachTheWindowAndARefreshedWidgetShowsAlone) {
  forms::WindowHost host(form, loop, forms::HostSettings{shell::BuiltInFontFaces(), ""});
  host.Show();
  SDL_Surface* screen = SDL_GetWindowSurface(SDL_GetWindowFromID(host.WindowId()));
  ASSERT_NE(screen, nullptr);
  // Reads one pixel back from the window's own surface, assuming 4 bytes per pixel. The surface
  // pointer stays usable here because the window keeps its size throughout the test.
  const auto shown = [&](int x, int y) {
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(static_cast<const Uint32*>(screen->pixels)[(y * screen->pitch) / 4 + x], screen->format, &r, &g, &b);
    return forms::Color{r, g, b};
  };
  // Showing the window already presents frames, so later counts are compared with this number and
  // not with zero.
  const int presented = host.FramesPresented();
  loop.Refresh();
  loop.Refresh();
  EXPECT_EQ(host.FramesPresented(), presented) << "nothing changed, yet the window was drawn again";

  // The label's new colour shows at once; the form's new colour waits for the next whole paint.
  plain.BackColor = forms::Color{200, 0, 0};
  form.BackColor = forms::Color{0, 0, 200};
  // Refreshing one widget must leave the rest as it was: 20,70 lies on the label and turns red,
  // while 300,90 is bare form and keeps the old colour until the full refresh below.
  loop.Refresh(plain);
  EXPECT_EQ(host.FramesPresented(), presented + 1);
  EXPECT_EQ(shown(20, 70), (forms::Color{200, 0, 0}));
  EXPECT_EQ(shown(300, 90), (forms::Color{10, 200, 30}));
  loop.Refresh();
  EXPECT_EQ(shown(300, 90), (forms::Color{0, 0, 200}));
  EXPECT_EQ(host.FramesPresented(), presented + 2);
}

// The cursor follows the same stacking as clicks: at 50,25 the button covers the check box, so the
// button's ring shows. Null means that no image of a widget's own applies at that point.
TEST_F(HostFixture, EachWidgetShowsItsOwnCursorWhileThePointerIsOverIt) {
  const auto ring = Cursor('#');
  ASSERT_TRUE(ring);
  front.Pointer = forms::MousePointer::Custom;
  front.MouseIcon = ring;
  box.MouseIcon = Cursor('o');  // without the custom pointer it is not used
  struct Case {
    int x, y;
    std::shared_ptr<const forms::CursorImage> expected;
  } const cases[] = {{20, 15, ring}, {50, 25, ring}, {100, 35, nullptr}, {20, 65, nullptr}, {5, 90, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(forms::CursorImageAt(form, c.x, c.y), c.expected) << c.x << "," << c.y;
}

// Runs on the real clock, so the test waits for three intervals of 5 ms. Run returns because the
// third tick quits the loop.
TEST(HostRun, RunsTicksAndEndsWhenTheFormCloses) {
  platform::SystemClock clock;
  forms::EventLoop loop(clock);
  forms::Form form("Test");
  forms::Timer timer("T");
  int ticks = 0;
  timer.Tick = [&] {
    // The count is tested first, so the form is not asked to close before the third tick, and the
    // loop quits just when the form agrees.
    if (++ticks == 3 && forms::CloseForm(form)) loop.Quit();
  };
  loop.AddTimer(timer);
  timer.SetInterval(5);
  forms::WindowHost host(form, loop, forms::HostSettings{shell::BuiltInFontFaces(), ""});
  host.Run();
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(form.Closed);
}

// On the game-over screen a life below 0 keeps the life-bar timer ticking, a hundred times a second, with
// nothing new to show: the window draws no frame for those ticks.
TEST(HostRun, AnIdleGameOverScreenWithALifeBelowZeroDrawsNothing) {
  platform::SdlSession sdl;
  testkit::PrivateTemp temp;
  platform::SystemClock clock;
  forms::EventLoop loop(clock);
  testkit::ScriptedRandom random;
  testkit::QueueOrderlyPatternDraws(random);
  random.SetFallback(0.0f);
  platform::EmbeddedResourceStore resources;
  testkit::RecordingWavPlayer wavPlayer;
  testkit::RecordingSequencer sequencer;
  testkit::RecordingShellOpener opener;
  shell::Game game(loop, shell::Services{random, resources, wavPlayer, sequencer, opener});
  forms::WindowHost host(game.Window, loop, shell::GameWindowSettings());
  engine::Match& match = game.Match;

  // Once the title menu is up: a year lost with a life of -5, then, once Morvane's bar stands full and has
  // been drawn so, a quarter of a second of the idle game-over screen. On a busy machine the driver's tick
  // may fall due together with the bar's last step and run before that step is drawn, so the count is
  // taken at the driver's next tick, after the window has drawn what the last step changed.
  forms::Timer driver{"Driver"};
  loop.AddTimer(driver);
  enum class Stage { Title, Filling, Full, Idle } stage = Stage::Title;
  int drawnAtGameOver = 0, drawnWhenIdle = 0;
  std::int64_t lifeBarDueWhenIdle = 0;
  driver.Tick = [&] {
    driver.ChangedNothing();
    if (stage == Stage::Title && game.Window.StartNewGame.Visible) {
      match.StartGame(true);
      match.SetPlayerLife(-5);
      match.ShowGameOverScreen();
      drawnAtGameOver = host.FramesDrawn();
      stage = Stage::Filling;
    } else if (stage == Stage::Filling && match.Bars().morvane.width == engine::FullLife) {
      stage = Stage::Full;
    } else if (stage == Stage::Full) {
      drawnWhenIdle = host.FramesDrawn();
      lifeBarDueWhenIdle = game.Window.LifeBarTimer.DueMs();
      driver.SetInterval(250);
      stage = Stage::Idle;
    } else if (stage == Stage::Idle) {
      loop.Quit();
    }
  };
  driver.SetInterval(20);
  game.Window.Load();
  host.Run();

  ASSERT_EQ(stage, Stage::Idle);
  EXPECT_TRUE(game.Window.PlayArea.Picture == game.Window.OverPic.Picture) << "the game-over screen";
  EXPECT_EQ(match.Bars().player.width, 0);
  EXPECT_TRUE(game.Window.LifeBarTimer.Enabled()) << "the timer keeps ticking";
  EXPECT_GE(game.Window.LifeBarTimer.DueMs() - lifeBarDueWhenIdle, 200);
  EXPECT_GT(drawnWhenIdle, drawnAtGameOver) << "Morvane's bar was drawn as it filled";
  EXPECT_EQ(host.FramesDrawn(), drawnWhenIdle) << "frames drawn for ticks that changed nothing";
}

// The session is the outermost object, so it is destroyed after the host. The inner block ends the
// window while SDL's video must stay up; the outer block ends the session, after which no part of
// SDL may be left running.
TEST(SdlSession, KeepsSdlRunningPastAWindowAndEndsItAltogetherWhenItGoes) {
  {
    platform::SdlSession sdl;
    ASSERT_TRUE(sdl.VideoStarted());
    {
      testkit::VirtualClock clock;
      testkit::VirtualLoop loop{clock};
      forms::Form form{"Test"};
      forms::WindowHost host(form, loop, forms::HostSettings{shell::BuiltInFontFaces(), ""});
    }
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the window's end is not SDL's end";
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

}  // namespace

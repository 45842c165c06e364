// The window host's full screen, its size keys, its keyboard and its game controllers, on SDL's dummy
// display (a 1024 by 768 screen).
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "forms/display_mode.h"
#include "forms/event_loop.h"
#include "forms/form.h"
#include "forms/window_host.h"
#include "platform/clock.h"
#include "platform/device_wake.h"
#include "platform/event_wait.h"
#include "platform/sdl_handles.h"
#include "platform/sdl_session.h"
#include "shell/main_form.h"
#include "shell/main_window.h"
#include "shell/window_settings.h"
#include "support/child_process.h"
#include "support/host_events.h"
#include "support/host_fixture.h"
#include "testkit/scratch_dir.h"
#include "testkit/virtual_time.h"

namespace {

using testing_support::Place;
using testing_support::PushMouseButton;

// Only queues the press; nothing happens until the test runs the loop's DoEvents. The zeroed event
// leaves the repeat count at 0, so it passes for a first press, and no release follows.
// SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
// number on failure.
bool PushKey(const forms::WindowHost& host, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = host.WindowId();
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return SDL_PushEvent(&e) == 1;
}

// Reads back what the window shows, as 0xRRGGBB. With no surface, or a point past its right or
// bottom edge, the result is 0xFF000000, which no real pixel can equal because its top byte is
// always 0.
Uint32 ScreenPixel(const forms::WindowHost& host, int x, int y) {
  SDL_Surface* screen = SDL_GetWindowSurface(SDL_GetWindowFromID(host.WindowId()));
  if (!screen || x >= screen->w || y >= screen->h) return 0xFF000000u;
  Uint8 r = 0, g = 0, b = 0;
  // The pitch is the row length in bytes, padding included, so it is divided by 4 to step in whole
  // 32-bit pixels.
  SDL_GetRGB(static_cast<const Uint32*>(screen->pixels)[y * (screen->pitch / 4) + x], screen->format, &r, &g, &b);
  return Uint32{r} << 16 | Uint32{g} << 8 | b;
}

// A form of a chosen size with a button on it, the button's clicks counted; the window starts at 1x.
struct DisplayHost : testing_support::HostFixtureBase<> {
  forms::CommandButton button{"Button"};
  forms::CheckBox box{"Box"};
  int clicks = 0;

  // In form pixels the button covers x 10 to 109 and y 10 to 39, and the box below it y 50 to 69.
  // The click tests aim at these edges, so moving either one means changing their coordinates.
  DisplayHost() {
    Place(button, 10, 10, 100, 30);
    Place(box, 10, 50, 100, 20);
    form.Add(button);
    form.Add(box);
    button.Click = [this] { ++clicks; };
    form.TabOrder = {&button, &box};
    SizeForm(480, 120);
  }
  // The built-in faces, and the window at its own size to begin with.
  static forms::HostSettings Settings() { return forms::HostSettings{shell::BuiltInFontFaces(), "1"}; }

  // The form's height includes its frame, so the frame's pixels are added to leave a client area
  // of exactly the height asked for.
  void SizeForm(int width, int height) {
    form.Width = width * forms::TwipsPerPixel;
    form.Height = (height + forms::Form::FramePixels) * forms::TwipsPerPixel;
  }

  // This is the size in window pixels, with the factor included: a 480-pixel form at 2x gives 960.
  static void WindowSize(const forms::WindowHost& host, int& w, int& h) {
    SDL_GetWindowSize(SDL_GetWindowFromID(host.WindowId()), &w, &h);
  }
};

TEST(DisplayMode, FactorsFitTheScreenAndTheSizeKeysStepWithinThem) {
  // The outer size must fit both ways. 480x494 at 3x is 1440x1482, which just fits a screen of
  // that size, while one pixel less in width drops it to 2. The factor stops at 3 even where 4
  // would fit, and an unknown screen of 0x0 also gives 3.
  struct Fit {
    forms::PixelSize outer, screen;
    int expected;
  } const fits[] = {
      {{480, 494}, {1920, 1040}, 2}, {{480, 494}, {3840, 2100}, 3}, {{480, 494}, {1366, 728}, 1},
      {{480, 494}, {1440, 1482}, 3}, {{480, 494}, {1439, 1482}, 2}, {{480, 494}, {0, 0}, 3},
  };
  for (const Fit& f : fits) {
    EXPECT_EQ(forms::LargestFittingScale(f.outer, f.screen), f.expected) << f.screen.Width << "x" << f.screen.Height;
  }
  // A step up stops at the fitting factor and a step down stops at 1. A window already larger than
  // fits is left alone by a step up (3 stays 3 with 1 fitting) and goes down by one step, to 2,
  // not straight to 1.
  struct Zoom {
    int current, step, fitting, expected;
  } const zooms[] = {
      {1, 1, 3, 2}, {2, 1, 3, 3}, {3, 1, 3, 3}, {2, 1, 2, 2}, {1, -1, 3, 1}, {3, -1, 1, 2}, {3, 1, 1, 3},
  };
  for (const Zoom& z : zooms) {
    EXPECT_EQ(forms::ZoomedScale(z.current, z.step, z.fitting), z.expected)
        << z.current << " by " << z.step << " within " << z.fitting;
  }
}

TEST(DisplayMode, AWindowThatChangesSizeStaysOnTheUsableScreen) {
  // The title bar takes 30 pixels at the top and the other sides 2 each. The rectangles below are
  // client areas without the frame, which is why the smallest corner on the plain screen is 2,30.
  const forms::FrameInsets frame{30, 2, 2, 2};
  const forms::ScreenRect screen{0, 0, 1920, 1080}, panelled{0, 40, 1920, 1000}, right{1920, 0, 1280, 1024};
  // Without a zoom the corner is kept, with a zoom the centre, and then the frame is brought
  // inside the usable area. In the edge case the centre 1640,796 asks for the corner 1160,404, but
  // the limits are 1920 - 2 - 960 = 958 and 1080 - 2 - 784 = 294. When the window is too large for
  // both edges, the top and left win.
  struct Case {
    const char* what;
    forms::ScreenRect client;
    forms::PixelSize size;
    bool zoom;
    forms::ScreenRect usable, expected;
  } const cases[] = {
      {"a taller window keeps its corner", {720, 300, 480, 360}, {480, 450}, false, screen, {720, 300, 480, 450}},
      {"unless its frame would leave the screen",
       {720, 360, 960, 720},
       {960, 900},
       false,
       screen,
       {720, 178, 960, 900}},
      {"a zoom keeps the centre", {720, 300, 480, 392}, {960, 784}, true, screen, {480, 104, 960, 784}},
      {"and moves in from the edge", {1400, 600, 480, 392}, {960, 784}, true, screen, {958, 294, 960, 784}},
      {"below a panel's edge", {720, 40, 480, 360}, {960, 900}, true, panelled, {480, 70, 960, 900}},
      {"on a second screen", {2000, 700, 480, 392}, {960, 784}, true, right, {1922, 238, 960, 784}},
      {"a frame too large keeps its title bar on the screen",
       {0, 0, 480, 392},
       {1440, 1350},
       true,
       screen,
       {2, 30, 1440, 1350}},
      {"an unknown screen leaves it where it is", {100, 100, 480, 360}, {480, 450}, false, {}, {100, 100, 480, 450}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(forms::PlaceResizedWindow(c.client, c.size, c.zoom, frame, c.usable), c.expected) << c.what;
  }
}

// A density of 0 or less counts as unknown, from the desktop as well as from the display. The last
// resort is the screen's height, where 2160 lines give 192 and 1600 still give 96.
TEST(DisplayMode, TheDesktopsFontDensityThenTheDisplaysThenTheScreensSize) {
  struct Case {
    std::optional<float> desktop;
    float reported;
    forms::PixelSize screen;
    float dpi;
  } const cases[] = {
      {192.0f, 96.0f, {1920, 1080}, 192.0f},  // the desktop's scaling wins over a server's fixed 96
      {std::nullopt, 144.0f, {1920, 1080}, 144.0f}, {std::nullopt, 0.0f, {3840, 2160}, 192.0f},
      {std::nullopt, -1.0f, {1920, 1080}, 96.0f},   {0.0f, 0.0f, {2560, 1600}, 96.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(forms::ChooseDensity(c.desktop, c.reported, c.screen).Dpi, c.dpi)
        << c.desktop.value_or(-1) << ", " << c.reported << ", " << c.screen.Height;
  }
}

// At 1920x1080 the factor is 2, since 3 x 469 is too tall, and the space left over is halved:
// (1920 - 960) / 2 = 480 and (1080 - 938) / 2 = 71. An odd remainder rounds down, so 33 becomes
// 16. The full screen may go to 4x, beyond the window's limit of 3.
TEST(DisplayMode, TheFullScreenCentresTheLargestFittingFactorAndMapsPointsBack) {
  struct Case {
    forms::PixelSize design, screen;
    forms::Placement expected;
  } const cases[] = {
      {{480, 469}, {1920, 1080}, {2, 480, 71}}, {{480, 469}, {3840, 2160}, {4, 960, 142}},
      {{480, 469}, {1024, 768}, {1, 272, 149}}, {{480, 469}, {2560, 1440}, {3, 560, 16}},
      {{480, 469}, {400, 300}, {1, 0, 0}},  // a screen too small still shows the form, from its corner
  };
  for (const Case& c : cases) {
    const forms::Placement p = forms::FullScreenPlacement(c.design, c.screen);
    EXPECT_EQ(p.Scale, c.expected.Scale) << c.screen.Width << "x" << c.screen.Height;
    EXPECT_EQ(p.X, c.expected.X) << c.screen.Width << "x" << c.screen.Height;
    EXPECT_EQ(p.Y, c.expected.Y) << c.screen.Width << "x" << c.screen.Height;
  }
  // At 3x a form of 480x450 covers 1440x1350 pixels from 560,16. Pixel 562 is still form column 0
  // and 563 is column 1. Pixel 559 must be refused before dividing, because -1 / 3 is 0 in C++ and
  // would pass for the first column.
  const forms::Placement p{3, 560, 16};
  const forms::PixelSize form{480, 450};
  struct Point {
    int x, y;
    bool inside;
    int formX, formY;
  } const points[] = {
      {560, 16, true, 0, 0},         {562, 18, true, 0, 0},         {563, 19, true, 1, 1},
      {559, 16, false, 0, 0},        {560, 15, false, 0, 0},        {560 + 1439, 16 + 1349, true, 479, 449},
      {560 + 1440, 16, false, 0, 0}, {560, 16 + 1350, false, 0, 0},
  };
  for (const Point& pt : points) {
    const auto mapped = forms::ToForm(p, form, pt.x, pt.y);
    ASSERT_EQ(mapped.has_value(), pt.inside) << pt.x << "," << pt.y;
    if (mapped) {
      EXPECT_EQ(mapped->X, pt.formX) << pt.x << "," << pt.y;
      EXPECT_EQ(mapped->Y, pt.formY) << pt.x << "," << pt.y;
    }
  }
}

TEST_F(DisplayHost, FullScreenOnAndOffWithClicksMappedAtEachFactor) {
  struct Case {
    // The sizes are picked to reach each factor on the 1024x768 screen: 469 lines allow only 1x, a
    // width of 480 allows 2x (960), and a width of 300 allows 3x (900).
    int width, height, scale;
  } const cases[] = {{480, 469, 1}, {480, 120, 2}, {300, 120, 3}};
  for (const Case& c : cases) {
    SizeForm(c.width, c.height);
    forms::WindowHost host(form, loop, Settings());
    host.Show();
    ASSERT_TRUE(PushKey(host, SDLK_F11));
    loop.DoEvents();
    ASSERT_TRUE(host.FullScreen()) << c.scale;
    const forms::Placement p = host.FormPlacement();
    EXPECT_EQ(p.Scale, c.scale);
    EXPECT_EQ(p.X, (1024 - c.width * c.scale) / 2);
    EXPECT_EQ(p.Y, (768 - c.height * c.scale) / 2);
    if (p.X > 0) {
      EXPECT_EQ(ScreenPixel(host, 0, 0), 0x000000u) << "black around the form";
    }
    // Form point 5,5 lies above and to the left of the button, so it shows plain background at
    // each factor.
    EXPECT_EQ(ScreenPixel(host, p.X + 5 * c.scale, p.Y + 5 * c.scale), 0x0AC81Eu) << "the form's own colour";

    // The button's first and last window pixels click it; the pixels just outside do not.
    clicks = 0;
    // The far edges are exclusive, so the last pixel is one short of the scaled edge. At 2x, with
    // the form's corner at 32,264, the button runs from 52,284 to 251,343.
    Click(host, p.X + 10 * c.scale, p.Y + 10 * c.scale);
    Click(host, p.X + 110 * c.scale - 1, p.Y + 40 * c.scale - 1);
    EXPECT_EQ(clicks, 2) << c.scale;
    Click(host, p.X + 10 * c.scale - 1, p.Y + 10 * c.scale);
    Click(host, p.X + 110 * c.scale, p.Y + 20 * c.scale);
    EXPECT_EQ(clicks, 2) << c.scale;

    // A screen change of the game: the form grows on the full screen, the factor and corner stay.
    SizeForm(c.width, c.height - 20);
    // Centring afresh would move the form: in the first case, 20 lines fewer would put it at y 159
    // instead of 149. Keeping the corner stops the picture from jumping.
    loop.Refresh();
    EXPECT_EQ(host.FormPlacement().Scale, c.scale);
    EXPECT_EQ(host.FormPlacement().Y, p.Y);
    // The full height is put back here because the window's size is compared with it after the
    // full screen ends.
    SizeForm(c.width, c.height);

    // Alt+Enter brings the window back at its own size.
    ASSERT_TRUE(PushKey(host, SDLK_RETURN, KMOD_LALT));
    loop.DoEvents();
    EXPECT_FALSE(host.FullScreen());
    loop.Refresh();
    int w = 0, h = 0;
    WindowSize(host, w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    clicks = 0;
    // Back at 1x window pixels are form pixels, so a leftover full-screen offset would make this
    // click miss.
    Click(host, 10, 10);
    EXPECT_EQ(clicks, 1);
  }
}

TEST_F(DisplayHost, ClosingOnTheFullScreenBringsTheWindowBackAndAsksTheFormOnlyInTheWindow) {
  int asked = 0;
  // The handler counts and leaves the cancel flag alone, so the second Escape really closes the
  // form.
  form.Unload = [&](bool&) { ++asked; };
  forms::WindowHost host(form, loop, Settings());
  host.Show();
  ASSERT_TRUE(host.ToggleFullScreen());
  ASSERT_TRUE(PushKey(host, SDLK_ESCAPE));
  loop.DoEvents();
  EXPECT_FALSE(host.FullScreen());
  EXPECT_EQ(asked, 0);
  ASSERT_TRUE(PushKey(host, SDLK_ESCAPE));
  loop.DoEvents();
  EXPECT_EQ(asked, 1) << "Escape in the window asks the form, as the close button does";
  EXPECT_TRUE(form.Closed);
}

// The window starts at 1x. Two steps up reach only 2x, because 3 x 480 = 1440 is wider than the
// screen, and two steps down stop at 1x. The last step leaves 2x for the checks that follow.
TEST_F(DisplayHost, CtrlPlusAndCtrlMinusChangeTheFactorWithinTheScreen) {
  forms::WindowHost host(form, loop, Settings());
  host.Show();
  struct Step {
    SDL_Keycode key;
    int expected;
  } const steps[] = {{SDLK_EQUALS, 2},
                     {SDLK_KP_PLUS, 2},  // 3x would not fit the 1024-pixel screen
                     {SDLK_MINUS, 1},
                     {SDLK_KP_MINUS, 1},
                     {SDLK_PLUS, 2}};
  for (const Step& s : steps) {
    ASSERT_TRUE(PushKey(host, s.key, KMOD_LCTRL));
    loop.DoEvents();
    EXPECT_EQ(host.Scale(), s.expected) << SDL_GetKeyName(s.key);
    int w = 0, h = 0;
    WindowSize(host, w, h);
    EXPECT_EQ(w, 480 * s.expected);
    EXPECT_EQ(h, 120 * s.expected);
  }
  ASSERT_TRUE(PushKey(host, SDLK_EQUALS));
  loop.DoEvents();
  EXPECT_EQ(host.Scale(), 2) << "without Ctrl the key is no size key";
  clicks = 0;
  // At 2x the button's left edge, form pixel 10, starts at window pixel 20, so 20 clicks it and
  // 19, which is still form pixel 9, does not.
  Click(host, 2 * 10, 2 * 10);
  Click(host, 2 * 10 - 1, 2 * 10);
  EXPECT_EQ(clicks, 1) << "clicks map at the new factor";
}

TEST_F(DisplayHost, AButtonHeldDownIsPushedWhileThePointerStaysOnIt) {
  forms::WindowHost host(form, loop, Settings());
  host.Show();
  // The motion event carries the left button as held, as a real drag does. An assertion that fails
  // in here leaves only the lambda, not the test.
  const auto move = [&](int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = host.WindowId();
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    loop.DoEvents();
  };
  ASSERT_TRUE(PushMouseButton(host, SDL_MOUSEBUTTONDOWN, 20, 20));
  loop.DoEvents();
  EXPECT_EQ(form.PushedControl, &button);
  move(200, 100);
  EXPECT_EQ(form.PushedControl, nullptr) << "it rises when the pointer leaves";
  move(30, 25);
  EXPECT_EQ(form.PushedControl, &button) << "and goes down again when it comes back";
  // The click is counted once although the pointer left and came back. The release lands on the
  // button, at the point of the last motion.
  ASSERT_TRUE(PushMouseButton(host, SDL_MOUSEBUTTONUP, 30, 25));
  loop.DoEvents();
  EXPECT_EQ(form.PushedControl, nullptr);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(form.ActiveControl, &button) << "a click gives a tab stop the focus";

  ASSERT_TRUE(PushMouseButton(host, SDL_MOUSEBUTTONDOWN, 20, 55));
  loop.DoEvents();
  EXPECT_EQ(form.PushedControl, &box) << "check boxes push too";
  ASSERT_TRUE(PushMouseButton(host, SDL_MOUSEBUTTONUP, 20, 55));
  loop.DoEvents();
  EXPECT_TRUE(box.Value);
}

TEST_F(DisplayHost, KeysReachTheFormThroughTheWindowAndAHeldKeyPressesOnce) {
  forms::WindowHost host(form, loop, Settings());
  host.Show();
  form.ActiveControl = &button;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = host.WindowId();
  e.key.keysym.sym = SDLK_SPACE;
  // Three presses without a release stand for a key held down: the first has repeat 0 and the
  // others 1, and only the first may click. Space goes to the focused control, hence the
  // ActiveControl set above.
  for (Uint8 repeat : {0, 1, 1}) {
    e.key.repeat = repeat;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  loop.DoEvents();
  EXPECT_EQ(clicks, 1);
  ASSERT_TRUE(PushKey(host, SDLK_TAB));
  loop.DoEvents();
  EXPECT_EQ(form.ActiveControl, &box);
  EXPECT_TRUE(form.FocusRectShown);
}

// A controller as SDL makes one up: every standard button and axis, plugged in and out by the test.
class VirtualController {
 public:
  // SDL has to be running before one of these is made. If attaching or opening fails, the joystick
  // stays null and Plugged returns false, so tests check that before calling Set.
  VirtualController() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
  }
  ~VirtualController() { Unplug(); }
  bool Plugged() const { return joystick_ != nullptr; }
  // Changes the made-up device's state only; SDL turns it into an event when it next updates its
  // joysticks.
  void Set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  // The null check lets a test unplug early and the destructor run again without harm. The
  // joystick is closed before its device is detached.
  void Unplug() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    SDL_JoystickDetachVirtual(index_);
    joystick_ = nullptr;
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(DisplayHost, AGameControllersButtonsAreTheKeysAndItMayComeAndGo) {
  int asked = 0;
  // Cancelling keeps the form open, so the second plugging still has a form to work on.
  form.Unload = [&](bool& cancel) {
    ++asked;
    cancel = true;
  };
  form.AccessKeys[forms::CharacterKey('1')] = &button;
  // The dummy display never gives a window the focus, and controllers speak only to a focused program.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Declared before the host, so it puts the hint back after the host is gone, even when an
  // assertion ends the test early.
  struct HintReset {
    ~HintReset() { SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS); }
  } hintReset;
  forms::WindowHost host(form, loop, Settings());
  host.Show();
  for (int plugging = 0; plugging < 2; ++plugging) {
    VirtualController pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    // Lets the host notice the new controller before the first button is pressed.
    loop.DoEvents();
    // The loop runs between press and release; if both were set first, the state would be
    // unchanged when SDL looks, and the press would be lost.
    const auto tap = [&](SDL_GameControllerButton b) {
      pad.Set(b, true);
      loop.DoEvents();
      pad.Set(b, false);
      loop.DoEvents();
    };
    clicks = 0;
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(clicks, 1) << "A is the key 1, plugging " << plugging;
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(clicks, 1) << "B is the key 2, which presses nothing here";

    form.ActiveControl = &button;
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(form.ActiveControl, &box) << "the pad moves the focus as Tab does";
    // The box keeps its value from one plugging to the next, so the test looks for a change and
    // not for a fixed value.
    const bool before = box.Value;
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_NE(box.Value, before) << "Start presses the focused widget";
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(form.ActiveControl, &button);

    tap(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_EQ(asked, plugging + 1) << "Back asks to close, as the close button does";
    pad.Unplug();
    // The removal is handled before the next controller is attached, so the host sees one go and
    // another come.
    loop.DoEvents();
  }
}

// How many times the calling thread has gone to sleep so far.
long VoluntarySwitches() {
  // The path thread-self gives the counters of the thread that reads it, so this must be called on
  // the thread being measured.
  std::ifstream status("/proc/thread-self/status");
  for (std::string line; std::getline(status, line);) {
    // The name must stand at the start of the line, since the line for nonvoluntary switches
    // contains it too. It is 24 characters long with its colon, and stol skips the blank before
    // the number.
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  }
  return -1;
}

// On a real X display a plugged-in controller lets the window's thread sleep between its readings (SDL
// by itself would wake a thousand times a second to read it), and a press while it sleeps still comes at
// once.
TEST(IdleHost, APluggedInControllerLetsTheWindowSleepAndIsStillHeard) {
  if (const std::string missing = testing_support::MissingProgram({"Xvfb"}); !missing.empty()) {
    GTEST_SKIP() << missing << " is not installed";
  }
  testing_support::VirtualDisplay xvfb = testing_support::StartXvfb();
  ASSERT_FALSE(xvfb.name.empty());
  // Both variables must be set before the SDL session starts, as SDL chooses its video driver
  // then.
  const testkit::ScopedEnv display("DISPLAY", xvfb.name), driver("SDL_VIDEODRIVER", "x11");
  // A window without a window manager never has the focus, and controllers speak only to a focused one.
  const testkit::ScopedEnv background("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
  platform::SdlSession sdl;
  platform::SystemClock clock;
  forms::EventLoop loop(clock);
  forms::Form form{"Idle"};
  form.Height = (120 + forms::Form::FramePixels) * forms::TwipsPerPixel;
  forms::CommandButton button{"Button"};
  Place(button, 10, 10, 100, 30);
  form.Add(button);
  form.AccessKeys[forms::CharacterKey('1')] = &button;
  forms::Timer end{"End"};
  loop.AddTimer(end);
  forms::WindowHost host(form, loop, forms::HostSettings{shell::BuiltInFontFaces(), "1"});
  VirtualController pad;
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();

  // An idle second, then a press half a second into a sleep that nothing else would end for five.
  long idleWakes = -1;
  std::int64_t pressedAt = 0, heardAt = 0;
  std::thread presser;
  const long before = VoluntarySwitches();
  // The first tick ends the idle second: it stores the count, stretches the timer to five seconds
  // and starts the thread that will press. A second tick means the press was never heard, and
  // quits with heardAt still 0.
  end.Tick = [&] {
    if (idleWakes >= 0) {
      loop.Quit();
      return;
    }
    idleWakes = VoluntarySwitches() - before;
    end.SetInterval(5000);
    presser = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      pressedAt = clock.NowMs();
      pad.Set(SDL_CONTROLLER_BUTTON_A, true);
    });
  };
  button.Click = [&] {
    heardAt = clock.NowMs();
    loop.Quit();
  };
  end.SetInterval(1000);
  end.SetEnabled(true);
  host.Run();
  // The join comes before pressedAt is read, so the two threads never touch it at once. It also
  // has to happen before the thread object is destroyed, which would end the program if the thread
  // were still joinable.
  if (presser.joinable()) presser.join();
  // The limit lies far below the thousand wakes of constant reading but leaves room for some
  // ordinary ones.
  EXPECT_LT(idleWakes, 200) << "times the window's thread woke in an idle second";
  ASSERT_NE(heardAt, 0) << "the press was not heard before the five seconds were up";
  EXPECT_LT(heardAt - pressedAt, 500) << "ms from the press to its click";
}

// A screen left alone for a second holds its pictures only in the window's own surface, which goes on
// showing them; the next frame decodes them again, to the same pixels.
TEST(IdleHost, AScreenLeftAloneLetsItsDecodedPicturesGoAndShowsThemStill) {
  const testkit::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  platform::SdlSession sdl;
  platform::SystemClock clock;
  shell::MainForm designed;
  shell::DesignMainForm(designed);
  forms::Form form{"Pictures"};
  form.Height = (360 + forms::Form::FramePixels) * forms::TwipsPerPixel;
  form.Picture = designed.Picture;
  // Lists the factors whose decoded picture is in memory, such as "1x", or an empty string when
  // none is.
  const auto held = [&] {
    std::string factors;
    for (const forms::LargerSource& source : form.Picture->Larger) {
      if (source.Held()) factors += std::to_string(source.Factor()) + "x";
    }
    return factors;
  };
  // The dummy display's screen has room for 1x only; the renderer's tests show every size lets go alike.
  const std::string scale = "1";
  forms::Timer end{"End"};
  forms::EventLoop loop(clock);
  loop.AddTimer(end);
  forms::WindowHost host(form, loop, forms::HostSettings{shell::BuiltInFontFaces(), scale});
  host.Show();
  EXPECT_EQ(held(), scale + "x");
  const Uint32 shown = ScreenPixel(host, 240, 180);
  // The question mark makes the test fail if the timer never ticks; an empty string would look
  // like pictures let go.
  std::string heldWhileIdle = "?";
  end.Tick = [&] {
    heldWhileIdle = held();
    loop.Quit();
  };
  // Half a second more than the second of rest after which the pictures go.
  end.SetInterval(1500);
  end.SetEnabled(true);
  host.Run();
  EXPECT_EQ(heldWhileIdle, "") << "after an idle second and a half at " << scale << "x";
  // Read before any new frame is drawn, so the pixel can come only from the window's surface.
  EXPECT_EQ(ScreenPixel(host, 240, 180), shown);
  loop.Refresh();
  EXPECT_EQ(held(), scale + "x") << "the next frame decodes it again";
  EXPECT_EQ(ScreenPixel(host, 240, 180), shown);
}

// A controller's device wakes the window's sleep on a real X display the moment it speaks, and read
// away it lets the next sleep last; one pulled out no longer wakes anything. A pipe stands for the device.
TEST(IdleHost, AControllersDeviceEndsTheWaitWhenItSpeaksAndOnlyThen) {
  if (const std::string missing = testing_support::MissingProgram({"Xvfb"}); !missing.empty()) {
    GTEST_SKIP() << missing << " is not installed";
  }
  testing_support::VirtualDisplay xvfb = testing_support::StartXvfb();
  ASSERT_FALSE(xvfb.name.empty());
  const testkit::ScopedEnv display("DISPLAY", xvfb.name), driver("SDL_VIDEODRIVER", "x11");
  platform::SdlSession sdl;
  platform::WindowPtr window(SDL_CreateWindow("Wait", 0, 0, 100, 100, SDL_WINDOW_HIDDEN));
  ASSERT_TRUE(window) << SDL_GetError();
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // Opening the path under /proc gives the device its own descriptor for the pipe's read end, so
  // the test can close the first one.
  platform::DeviceWake device("/proc/self/fd/" + std::to_string(ends[0]));
  close(ends[0]);
  ASSERT_GE(device.Descriptor(), 0);
  SDL_Event e;
  // Takes away the events left from making the window, any of which would end the timed wait below
  // early.
  while (platform::WaitForEvent(window.get(), e, 0)) {
  }

  std::thread speaker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(write(ends[1], "press", 5), 5);
  });
  const Uint64 start = SDL_GetTicks64();
  // False means that the wait ended without an SDL event, here because the descriptor became
  // readable. Five seconds would also give false, so the time taken tells the two apart.
  EXPECT_FALSE(platform::WaitForEvent(window.get(), e, 5000, {device.Descriptor()}));
  const Uint64 woken = SDL_GetTicks64() - start;
  speaker.join();
  EXPECT_GE(woken, 250u);
  EXPECT_LT(woken, 2500u) << "ms until the device's news ended a five-second wait";

  // The bytes must be read away, because a pipe with data left in it stays readable and would end
  // each later wait at once.
  device.Drain();
  pollfd readable{device.Descriptor(), POLLIN, 0};
  EXPECT_EQ(poll(&readable, 1, 0), 0) << "what the device said is read away";
  const Uint64 again = SDL_GetTicks64();
  platform::WaitForEvent(window.get(), e, 300, {device.Descriptor()});
  EXPECT_GE(SDL_GetTicks64() - again, 250u) << "a silent device lets the wait last";

  // Closing the write end is the unplugging. From then on the read end reports a hang-up to each
  // poll, so Drain has to close it and give up the descriptor.
  close(ends[1]);
  device.Drain();
  EXPECT_EQ(device.Descriptor(), -1) << "a device gone is closed, so it cannot wake every wait at once";
}

}  // namespace

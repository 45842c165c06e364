// The window on a dense screen: the form shown at a whole multiple, pixel for pixel, clicks mapped back
// to the form's own pixels, cursors drawn larger, and the choice of the multiple from setting and display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "forms/event_loop.h"
#include "forms/fonts.h"
#include "forms/form.h"
#include "forms/renderer.h"
#include "forms/window_host.h"
#include "platform/sdl_session.h"
#include "shell/window_settings.h"
#include "support/host_events.h"
#include "support/media_helpers.h"
#include "testkit/virtual_time.h"

namespace {

using testing_support::Place;
using testing_support::PushMouseButton;

// A form with text and edges to compare pixel by pixel, and a button beside a label to click.
struct ScaledHost : ::testing::TestWithParam<int> {
  platform::SdlSession sdl;
  testkit::VirtualClock clock;
  testkit::VirtualLoop loop{clock};
  forms::Form form{"Test"};
  forms::CommandButton button{"Button"};
  forms::Label label{"Label"};
  std::vector<std::string> clicks;

  ScaledHost() {
    form.Height = (120 + forms::Form::FramePixels) * forms::TwipsPerPixel;
    form.BackColor = forms::Color{10, 200, 30};
    Place(button, 10, 10, 100, 30);
    button.Caption = "Start";
    Place(label, 120, 10, 60, 20);
    label.Caption = "Plain";
    label.BackColor = forms::Color{250, 240, 0};
    for (forms::Widget* w : {static_cast<forms::Widget*>(&button), static_cast<forms::Widget*>(&label)}) {
      form.Add(*w);
      w->Click = [this, w] { clicks.push_back(w->Name); };
    }
  }
  void Click(const forms::WindowHost& host, int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) ASSERT_TRUE(PushMouseButton(host, type, x, y));
    loop.DoEvents();
  }

  // Every pixel of the window's surface against the form's design pixel under it; counts the misses.
  int PixelsOffDesign(const forms::WindowHost& host) {
    SDL_Surface* screen = SDL_GetWindowSurface(SDL_GetWindowFromID(host.WindowId()));
    if (!screen) return -1;
    forms::FontCache fonts{shell::BuiltInFontFaces()};
    forms::Renderer renderer(fonts);
    const forms::ImageData design = renderer.Render(form);
    const int s = GetParam();
    if (screen->w != design.Width * s || screen->h != design.Height * s) return -1;
    int misses = 0;
    for (int y = 0; y < screen->h; ++y) {
      for (int x = 0; x < screen->w; ++x) {
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(static_cast<const Uint32*>(screen->pixels)[y * (screen->pitch / 4) + x], screen->format, &r, &g, &b);
        const std::uint32_t want = design.Pixels[static_cast<std::size_t>(y / s) * design.Width + x / s];
        if ((std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b) != want) ++misses;
      }
    }
    return misses;
  }
};

TEST_P(ScaledHost, ShowsTheFormEnlargedPixelForPixelAndMapsClicksBack) {
  const int s = GetParam();
  forms::WindowHost host(form, loop, forms::HostSettings{shell::BuiltInFontFaces(), std::to_string(s)});
  EXPECT_EQ(host.Scale(), s);
  host.Show();
  SDL_Window* window = SDL_GetWindowFromID(host.WindowId());
  ASSERT_NE(window, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 480 * s);
  EXPECT_EQ(h, 120 * s);
  EXPECT_EQ(PixelsOffDesign(host), 0);

  struct Case {
    int x, y;  // design pixels; the click lands on the last window pixel of their block
    std::vector<std::string> expected;
  } const cases[] = {
      {10, 10, {"Button"}},   // the button's first pixel
      {109, 39, {"Button"}},  // its last
      {110, 20, {}},          // just right of it, on the form
      {120, 10, {"Label"}},  {179, 29, {"Label"}}, {180, 29, {}},
  };
  for (const Case& c : cases) {
    clicks.clear();
    Click(host, c.x * s + s - 1, c.y * s + s - 1);
    EXPECT_EQ(clicks, c.expected) << "design " << c.x << "," << c.y;
  }
  clicks.clear();
  Click(host, 10 * s - 1, 10 * s - 1);
  EXPECT_TRUE(clicks.empty()) << "the window pixel before the button's first block is not on it";

  // A taller form: the window follows at the same scale and the new rows are painted too.
  form.Height = (200 + forms::Form::FramePixels) * forms::TwipsPerPixel;
  loop.Refresh();
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(h, 200 * s);
  EXPECT_EQ(PixelsOffDesign(host), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledHost, ::testing::Values(2, 3));

TEST(WindowScale, TheSettingWinsElseTheDisplaysDensityWithinTheScreen) {
  const forms::PixelSize design{480, 494};
  struct Case {
    const char* setting;
    float dpi;
    forms::PixelSize screen;
    int expected;
  } const cases[] = {
      {nullptr, 96, {1920, 1080}, 1},  {nullptr, 144, {3840, 2160}, 1}, {nullptr, 145, {3840, 2160}, 2},
      {nullptr, 192, {3840, 2160}, 2}, {nullptr, 240, {3840, 2160}, 3}, {nullptr, 600, {3840, 2160}, 3},
      {nullptr, -1, {3840, 2160}, 1},   // the display does not know its density
      {nullptr, 288, {1920, 1080}, 2},  // a 3x window would not fit
      {nullptr, 288, {1366, 768}, 1},   // nor a 2x one
      {nullptr, 288, {0, 0}, 3},        // the screen's size is unknown
      {"1", 288, {3840, 2160}, 1},     {"2", 96, {1920, 1080}, 2},      {"3", 96, {800, 600}, 3},
      {"", 192, {3840, 2160}, 2},      {"4", 96, {3840, 2160}, 1},      {"0", 192, {3840, 2160}, 2},
      {"2x", 96, {3840, 2160}, 1},     {" 2", 96, {3840, 2160}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(forms::ChooseWindowScale(c.setting, c.dpi, design, c.screen), c.expected)
        << (c.setting ? c.setting : "(unset)") << " at " << c.dpi << " dpi on " << c.screen.Width << "x"
        << c.screen.Height;
  }
}

TEST(WindowScale, CursorsGrowBlockByBlockWithTheirHotSpot) {
  // A drawing with every kind of pixel, none of its rows alike, and the hot spot away from the corner.
  std::string drawing;
  const char kinds[] = {'.', '#', 'o', '~'};
  for (int row = 0; row < 32; ++row) {
    for (int col = 0; col < 32; ++col) drawing += kinds[(row * 7 + col * 3 + row * col) % 4];
    drawing += "\n";
  }
  drawing += "hotspot 5 9\n";
  const auto image = forms::ParseCursor(drawing);
  ASSERT_TRUE(image);
  const auto bit = [](const auto& bits, int rowBytes, int x, int y) {
    return (bits[static_cast<std::size_t>(y) * rowBytes + x / 8] >> (7 - x % 8)) & 1;
  };
  for (int s : {1, 2, 3}) {
    const forms::ScaledCursor big = forms::ScaleCursor(*image, s);
    ASSERT_EQ(big.Size, 32 * s);
    ASSERT_EQ(big.Data.size(), static_cast<std::size_t>(4 * s * 32 * s));
    ASSERT_EQ(big.Mask.size(), big.Data.size());
    EXPECT_EQ(big.HotX, 5 * s);
    EXPECT_EQ(big.HotY, 9 * s);
    int misses = 0;
    for (int y = 0; y < big.Size; ++y) {
      for (int x = 0; x < big.Size; ++x) {
        misses += bit(big.Data, 4 * s, x, y) != bit(image->Data, 4, x / s, y / s);
        misses += bit(big.Mask, 4 * s, x, y) != bit(image->Mask, 4, x / s, y / s);
      }
    }
    EXPECT_EQ(misses, 0) << "at " << s << "x";
  }
}

TEST(GameWindowSettings, HandTheToolkitThePlayersScaleSettingAndTheBuiltInFaces) {
  for (const char* setting : {"2", "banana"}) {
    testkit::ScopedEnv scale("BRIMMOCK_SCALE", setting);
    EXPECT_EQ(shell::GameWindowSettings().scale, setting);
  }
  testkit::ScopedEnv unset("BRIMMOCK_SCALE", std::nullopt);
  const forms::HostSettings settings = shell::GameWindowSettings();
  EXPECT_EQ(settings.scale, "");
  ASSERT_TRUE(settings.faces);
  EXPECT_FALSE(settings.faces(forms::Font{"Courier New", 12.0f, true, false}).empty());
  EXPECT_NE(settings.faces(forms::Font{"Courier New", 12.0f, true, false}).data(),
            settings.faces(forms::Font{"MS Serif", 12.0f, true, false}).data());
}

}  // namespace

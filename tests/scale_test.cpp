// The window on a dense screen: the form drawn at a whole multiple of its size, clicks mapped back to the
// form's own pixels, cursors drawn larger, and the choice of the multiple from setting and display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "forms/event_loop.h"
#include "forms/fonts.h"
#include "forms/form.h"
#include "forms/renderer.h"
#include "forms/window_cursors.h"
#include "forms/window_host.h"
#include "forms/window_placement.h"
#include "platform/sdl_session.h"
#include "shell/window_settings.h"
#include "support/host_events.h"
#include "support/host_fixture.h"
#include "support/media_helpers.h"
#include "testkit/virtual_time.h"

namespace {

using testing_support::Place;

// A form with text and edges to compare pixel by pixel, and a button beside a label to click.
struct ScaledHost : testing_support::HostFixtureBase<::testing::TestWithParam<int>> {
  forms::CommandButton button{"Button"};
  forms::Label label{"Label"};
  std::vector<std::string> clicks;

  ScaledHost() {
    // Small enough to fit the dummy display's 1024 by 768 screen three times over.
    form.Width = 300 * forms::TwipsPerPixel;
    form.Height = (120 + forms::Form::FramePixels) * forms::TwipsPerPixel;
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
  // Every pixel of the window's surface against the form rendered at the scale; counts the misses.
  int PixelsOffRendering(const forms::WindowHost& host) {
    SDL_Surface* screen = SDL_GetWindowSurface(SDL_GetWindowFromID(host.WindowId()));
    if (!screen) return -1;
    forms::FontCache fonts{shell::BuiltInFontFaces()};
    forms::Renderer renderer(fonts);
    const forms::ImageData drawn = renderer.Render(form, GetParam());
    if (screen->w != drawn.Width || screen->h != drawn.Height) return -1;
    int misses = 0;
    for (int y = 0; y < screen->h; ++y) {
      for (int x = 0; x < screen->w; ++x) {
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(static_cast<const Uint32*>(screen->pixels)[y * (screen->pitch / 4) + x], screen->format, &r, &g, &b);
        const std::uint32_t want = drawn.Pixels[static_cast<std::size_t>(y) * drawn.Width + x];
        if ((std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b) != want) ++misses;
      }
    }
    return misses;
  }
};

TEST_P(ScaledHost, DrawsTheFormAtTheScaleAndMapsClicksBack) {
  const int s = GetParam();
  forms::WindowHost host(form, loop, forms::HostSettings{shell::BuiltInFontFaces(), std::to_string(s)});
  EXPECT_EQ(host.Scale(), s);
  host.Show();
  SDL_Window* window = SDL_GetWindowFromID(host.WindowId());
  ASSERT_NE(window, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 300 * s);
  EXPECT_EQ(h, 120 * s);
  EXPECT_EQ(PixelsOffRendering(host), 0);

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
  EXPECT_EQ(PixelsOffRendering(host), 0);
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
      {"1", 288, {3840, 2160}, 1},     {"2", 96, {1920, 1080}, 2},      {"3", 96, {0, 0}, 3},
      {"3", 96, {1920, 1080}, 2},  // the setting too stops at what fits
      {"2", 96, {800, 600}, 1},        {"", 192, {3840, 2160}, 2},      {"4", 96, {3840, 2160}, 1},
      {"0", 192, {3840, 2160}, 2},     {"2x", 96, {3840, 2160}, 1},     {" 2", 96, {3840, 2160}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(forms::ChooseWindowScale(c.setting, c.dpi, design, c.screen), c.expected)
        << (c.setting ? c.setting : "(unset)") << " at " << c.dpi << " dpi on " << c.screen.Width << "x"
        << c.screen.Height;
  }
}

// Each pixel of a scaled cursor as the drawing's character for its kind.
std::vector<std::string> Rows(const forms::ScaledCursor& c) {
  std::vector<std::string> rows(c.Size, std::string(c.Size, ' '));
  const int rowBytes = c.Size / 8;
  for (int y = 0; y < c.Size; ++y) {
    for (int x = 0; x < c.Size; ++x) {
      const std::size_t byte = static_cast<std::size_t>(y) * rowBytes + x / 8;
      const int data = (c.Data[byte] >> (7 - x % 8)) & 1, mask = (c.Mask[byte] >> (7 - x % 8)) & 1;
      rows[y][x] = ".o~#"[data << 1 | mask];
    }
  }
  return rows;
}

TEST(WindowScale, CursorsGrowSmoothlyWithTheirHotSpot) {
  // A black triangle whose slanted side is a staircase of whole pixels, a white square beside it, and
  // the hot spot away from the corner.
  std::string drawing;
  std::vector<std::string> source;
  for (int row = 0; row < 32; ++row) {
    std::string line(32, '.');
    for (int col = 0; col <= row && col < 16; ++col) line[col] = '#';
    if (row >= 20 && row < 28) line.replace(20, 8, 8, 'o');
    source.push_back(line);
    drawing += line + "\n";
  }
  drawing += "hotspot 5 9\n";
  const auto image = forms::ParseCursor(drawing);
  ASSERT_TRUE(image);
  for (int s : {1, 2, 3}) {
    const forms::ScaledCursor big = forms::ScaleCursor(*image, s);
    ASSERT_EQ(big.Size, 32 * s);
    ASSERT_EQ(big.Mask.size(), big.Data.size());
    EXPECT_EQ(big.HotX, 5 * s);
    EXPECT_EQ(big.HotY, 9 * s);
    const std::vector<std::string> rows = Rows(big);
    if (s == 1) {
      EXPECT_EQ(rows, source) << "the design's size is the drawing itself";
      continue;
    }
    // The slanted side's steps have their inner corners filled, where a plain enlargement would show
    // a staircase of whole blocks: the white-and-black corner pixel of each step turns black.
    for (int step = 0; step < 15; ++step) {
      EXPECT_EQ(rows[(step + 1) * s - 1][(step + 1) * s], '#') << "step " << step << " at " << s << "x";
      EXPECT_EQ(rows[step * s][(step + 1) * s + s - 1], '.') << "step " << step << " at " << s << "x";
    }
    // The square's straight sides stay straight and its kind of pixel is kept (its corners are rounded).
    for (int y = 21 * s; y < 27 * s; ++y) {
      EXPECT_EQ(rows[y].substr(20 * s, 8 * s), std::string(8 * s, 'o')) << "row " << y << " at " << s << "x";
      EXPECT_EQ(rows[y][20 * s - 1], '.');
      EXPECT_EQ(rows[y][28 * s], '.');
    }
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

// The window as drawn and as clicked: pixels where the window design fixes them, the stacking of the
// real design, the built-in fonts and the self-sized labels' real areas.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "forms/fonts.h"
#include "forms/renderer.h"
#include "platform/embedded_files.h"
#include "platform/sdl_handles.h"
#include "shell/main_form.h"
#include "shell/main_window.h"
#include "shell/picture_store.h"
#include "shell/window_settings.h"

namespace {

using forms::Color;

std::uint32_t Rgb(Color c) { return static_cast<std::uint32_t>(c.R) << 16 | c.G << 8 | c.B; }

forms::Picture SolidPicture(Color c) {
  auto image = std::make_shared<forms::ImageData>();
  image->Width = 480;
  image->Height = 360;
  image->Pixels.assign(480 * 360, Rgb(c));
  return image;
}

constexpr Color Black{0, 0, 0};
constexpr Color TitleColor{16, 32, 48};
constexpr Color SceneColor{40, 80, 120};

// The real window design, with the places start-up gives at run time, on the title menu or a play screen.
struct DesignedWindow : ::testing::Test {
  forms::FontCache fonts{shell::BuiltInFontFaces()};
  forms::Renderer renderer{fonts};
  shell::MainForm f;

  DesignedWindow() {
    shell::DesignMainForm(f);
    f.Picture = SolidPicture(TitleColor);
    f.PlayArea.Left = 0;
    f.PlayArea.Top = 0;
    f.PlayArea.AutoSize = true;
    f.LinksBox.Left = 0;
    f.LinksBox.Top = 360;
    f.LoadingShadow.Visible = false;
    f.LoadingBanner.Visible = false;
    for (forms::CommandButton* b : {&f.StartNewGame, &f.InstructionsButton, &f.ContinueGame, &f.ExitGame})
      b->Visible = true;
    TitleMenu();
  }

  void TitleMenu() {
    f.Height = 6255;
    f.PlayArea.Visible = false;
    f.StatBox.Visible = false;
    f.LinksBox.Visible = true;
  }

  void PlayScreen() {
    f.Height = 7125;
    f.PlayArea.Picture = SolidPicture(SceneColor);
    f.PlayArea.Visible = true;
    f.StatBox.Visible = true;
    f.LinksBox.Visible = false;
    for (int i = 0; i < 9; ++i) f.Actions[i].Visible = i < 6;
  }

  forms::ImageData Draw(int scale = 1) { return renderer.Render(f, scale); }

  static std::uint32_t At(const forms::ImageData& image, int x, int y) {
    return image.Pixels[static_cast<std::size_t>(y) * image.Width + x];
  }

  // How many pixels of the colour lie within the real area of a widget of the strip at row 360.
  static int CountInStrip(const forms::ImageData& image, const forms::Widget& w, Color c) {
    int count = 0;
    for (int y = 0; y < w.ActualHeight(); ++y) {
      for (int x = 0; x < w.ActualWidth(); ++x) count += At(image, w.Left + x, 360 + w.Top + y) == Rgb(c);
    }
    return count;
  }
};

TEST_F(DesignedWindow, TitleMenuShowsThePictureAboveTheBlackLinksStrip) {
  const forms::ImageData image = Draw();
  ASSERT_EQ(image.Width, 480);
  ASSERT_EQ(image.Height, 392);
  EXPECT_EQ(At(image, 0, 0), Rgb(TitleColor));
  EXPECT_EQ(At(image, 10, 359), Rgb(TitleColor));
  for (int y = 360; y < 392; ++y) EXPECT_EQ(At(image, 2, y), Rgb(Black)) << "row " << y;
  // The first line's labels draw their own black background and coloured text.
  EXPECT_GT(CountInStrip(image, f.HomePageIntro, Color{255, 192, 192}), 10);
}

TEST_F(DesignedWindow, LifeTracksAndBarsLieWhereTheDesignPutsThemAndBarsFollowTheirWidth) {
  PlayScreen();
  struct Case {
    forms::Shape& bar;
    int row;  // window row of the track's top
    Color border, track, fill;
  } const cases[] = {
      {f.MorvaneLife, 400, {255, 0, 0}, {128, 0, 0}, {255, 0, 0}},
      {f.PlayerLife, 416, {0, 0, 255}, {0, 0, 128}, {0, 0, 255}},
  };
  for (const Case& c : cases) {
    c.bar.Width = 0;
    const forms::ImageData empty = Draw();
    // The track: 177 by 9 pixels at 56 across, its border inside it, dark within.
    EXPECT_EQ(At(empty, 56, c.row), Rgb(c.border));
    EXPECT_EQ(At(empty, 232, c.row + 8), Rgb(c.border));
    EXPECT_EQ(At(empty, 57, c.row + 4), Rgb(c.track)) << c.bar.Name << ": an empty bar shows nothing";
    EXPECT_EQ(At(empty, 231, c.row + 1), Rgb(c.track));
    EXPECT_NE(At(empty, 233, c.row + 4), Rgb(c.border)) << "the track ends at 177 pixels";
    EXPECT_NE(At(empty, 100, c.row + 9), Rgb(c.border)) << "the track is 9 pixels high";

    for (int width : {2, 50, 175}) {
      c.bar.Width = width;
      const forms::ImageData image = Draw();
      EXPECT_EQ(At(image, 56 + width - 1, c.row + 4), Rgb(c.fill)) << c.bar.Name << " width " << width;
      EXPECT_EQ(At(image, 56 + width, c.row + 4), Rgb(c.track)) << c.bar.Name << " width " << width;
    }
  }
}

TEST_F(DesignedWindow, TheMessageLineShowsItsBackgroundInsideItsThinBorder) {
  PlayScreen();
  f.InfoText.Caption = "You hit Morvane for 8 Damage!";
  for (Color back : {Color{240, 240, 240}, Color{255, 255, 255}, Color{224, 224, 255}, Color{255, 224, 224}}) {
    f.InfoText.BackColor = back;
    const forms::ImageData image = Draw();
    // InfoText: 449 by 32 pixels at 16, 312 of the picture area.
    EXPECT_EQ(At(image, 16, 312), Rgb(Black));
    EXPECT_EQ(At(image, 464, 343), Rgb(Black));
    EXPECT_EQ(At(image, 17, 313), Rgb(back));
    EXPECT_EQ(At(image, 463, 342), Rgb(back));
    EXPECT_EQ(At(image, 15, 312), Rgb(SceneColor)) << "the line lies over the scene";
  }
}

TEST_F(DesignedWindow, CheckBoxesAreDarkRedWithATickOnlyWhenChecked) {
  const forms::ImageData checked = Draw();
  // MusicEnabled: 145 by 17 pixels at 304, 272; its 13 pixel box is centred in its height.
  EXPECT_EQ(At(checked, 304 + 144, 272), Rgb(Color{128, 0, 0}));
  EXPECT_EQ(At(checked, 304 + 144, 288), Rgb(Color{128, 0, 0}));
  EXPECT_EQ(At(checked, 304, 274), Rgb(forms::EdgeColors::Shadow)) << "the box's sunken edge";
  EXPECT_EQ(At(checked, 304 + 3, 274 + 5), Rgb(Black)) << "the tick";
  f.MusicEnabled.Value = false;
  const forms::ImageData unchecked = Draw();
  EXPECT_EQ(At(unchecked, 304 + 3, 274 + 5), Rgb(Color{255, 255, 255}));
  EXPECT_EQ(At(unchecked, 304 + 3, 296 + 2 + 5), Rgb(Black)) << "the next box keeps its tick";
}

TEST_F(DesignedWindow, LabelsLieOverTheirFramesAndHiddenOnesAreNotDrawn) {
  PlayScreen();
  const Color green{0, 255, 0};
  const forms::ImageData shown = Draw();
  EXPECT_GT(CountInStrip(shown, f.Action(engine::Move::Dodge), green), 20) << "Dodge is drawn over its frame";
  EXPECT_GT(CountInStrip(shown, f.MorvaneLifeCaption, Color{255, 192, 192}), 10)
      << "Morvane: is drawn over the bars' frame";

  f.Action(engine::Move::Dodge).Visible = false;
  const forms::ImageData hidden = Draw();
  EXPECT_EQ(CountInStrip(hidden, f.Action(engine::Move::Dodge), green), 0);
  EXPECT_EQ(At(hidden, f.Action(engine::Move::Dodge).Left + 2, 360 + f.Action(engine::Move::Dodge).Top + 2),
            Rgb(Color{64, 64, 64}))
      << "the frame shows";
}

TEST_F(DesignedWindow, ThePictureAreaCoversTheTitleMenuAndTheStatusPanelTheLinksStrip) {
  const int x = f.StartNewGame.Left + 4, y = f.StartNewGame.Top + 4;
  EXPECT_EQ(At(Draw(), x, y), Rgb(forms::SystemColors::ButtonFace));
  PlayScreen();
  ASSERT_TRUE(f.StartNewGame.Visible);
  const forms::ImageData play = Draw();
  EXPECT_EQ(At(play, x, y), Rgb(SceneColor));
  EXPECT_EQ(At(play, 2, 362), Rgb(Black)) << "the status panel's black";

  f.StatBox.Visible = false;
  EXPECT_EQ(At(Draw(), 2, 362), Rgb(f.BackColor)) << "with both strips hidden the window's own colour shows";
}

TEST_F(DesignedWindow, TheLoadingBannerIsTwoLinesWithItsShadowBehind) {
  TitleMenu();
  f.Height = 5775;
  f.LoadingShadow.Caption = "Loading...\rPlease Wait.";
  f.LoadingBanner.Caption = f.LoadingShadow.Caption;
  f.LoadingBanner.Left = 150;
  f.LoadingBanner.Top = 220;
  f.LoadingShadow.Left = 154;
  f.LoadingShadow.Top = 223;
  f.LoadingShadow.Visible = true;
  f.LoadingBanner.Visible = true;
  for (forms::CommandButton* b : {&f.StartNewGame, &f.InstructionsButton, &f.ContinueGame, &f.ExitGame})
    b->Visible = false;

  const int line = fonts.LineHeight(f.LoadingBanner.Font);
  EXPECT_EQ(f.LoadingBanner.ActualHeight(), 2 * line);
  EXPECT_EQ(f.LoadingBanner.ActualWidth(), fonts.LineWidth("Please Wait.", f.LoadingBanner.Font));
  const forms::ImageData image = Draw();
  ASSERT_EQ(image.Height, 360);
  int white = 0, black = 0;
  for (int y = 220; y < 360; ++y) {
    for (int x = 150; x < 480; ++x) {
      white += At(image, x, y) == 0xFFFFFF;
      black += At(image, x, y) == 0;
    }
  }
  EXPECT_GT(white, 500);
  EXPECT_GT(black, 50) << "the shadow shows below and right of the white text";
}

TEST_F(DesignedWindow, APushedButtonSinksItsEdgesAndItsCaptionByOnePixel) {
  // The focus rectangle stays where it is; only the face moves.
  f.FocusRectShown = false;
  for (int s : {1, 2}) {
    f.PushedControl = nullptr;
    const forms::ImageData idle = Draw(s);
    f.PushedControl = &f.StartNewGame;
    const forms::ImageData pushed = Draw(s);
    const forms::CommandButton& b = f.StartNewGame;
    const int x0 = b.Left * s, y0 = b.Top * s, w = b.Width * s, h = b.Height * s, edge = 2 * s;
    int edgeChanges = 0, faceMoves = 0;
    for (int y = 0; y < idle.Height; ++y) {
      for (int x = 0; x < idle.Width; ++x) {
        const int bx = x - x0, by = y - y0;
        const bool onButton = bx >= 0 && by >= 0 && bx < w && by < h;
        const bool onEdge = onButton && (bx < edge || by < edge || bx >= w - edge || by >= h - edge);
        if (!onButton) {
          ASSERT_EQ(At(pushed, x, y), At(idle, x, y)) << "outside the button at " << x << "," << y << " (" << s << "x)";
        } else if (onEdge) {
          edgeChanges += At(pushed, x, y) != At(idle, x, y);
        } else if (bx >= edge + s && by >= edge + s) {
          // The face is the idle face moved one design pixel down and right.
          ASSERT_EQ(At(pushed, x, y), At(idle, x - s, y - s)) << "face at " << bx << "," << by << " (" << s << "x)";
          faceMoves += At(pushed, x, y) != At(idle, x, y);
        }
      }
    }
    EXPECT_GT(edgeChanges, 2 * (w + h)) << "the edges turn from raised to sunken (" << s << "x)";
    EXPECT_GT(faceMoves, 50) << "the caption moved (" << s << "x)";
    EXPECT_EQ(At(pushed, x0, y0), Rgb(forms::EdgeColors::DarkShadow));
    EXPECT_EQ(At(idle, x0, y0), Rgb(forms::EdgeColors::Highlight));
  }

  // A check box held down shows its well in the button's colour; a disabled button never sinks.
  f.MusicEnabled.Value = false;
  f.PushedControl = &f.MusicEnabled;
  const int wellX = f.MusicEnabled.Left + 6, wellY = f.MusicEnabled.Top + 8;
  EXPECT_EQ(At(Draw(), wellX, wellY), Rgb(forms::SystemColors::ButtonFace));
  f.PushedControl = nullptr;
  EXPECT_EQ(At(Draw(), wellX, wellY), Rgb(Color{255, 255, 255}));
  const forms::ImageData greyed = Draw();
  f.PushedControl = &f.ContinueGame;
  const forms::ImageData greyedPushed = Draw();
  EXPECT_EQ(greyedPushed.Pixels, greyed.Pixels);
}

TEST_F(DesignedWindow, TheFocusRectangleDotsTheFocusedWidget) {
  f.ActiveControl = &f.InstructionsButton;
  f.FocusRectShown = false;
  const forms::ImageData hidden = Draw();
  const forms::ImageData hidden2x = Draw(2);
  f.FocusRectShown = true;
  const forms::ImageData shown = Draw();
  const forms::CommandButton& b = f.InstructionsButton;
  // Every other pixel of a rectangle 3 pixels inside the button turns to its opposite colour.
  const int x = b.Left + 3, y = b.Top + 3;
  EXPECT_EQ(At(shown, x, y), At(hidden, x, y) ^ 0xFFFFFFu);
  EXPECT_EQ(At(shown, x + 1, y), At(hidden, x + 1, y));
  EXPECT_EQ(At(shown, x + 2, y), At(hidden, x + 2, y) ^ 0xFFFFFFu);
  int changed = 0;
  for (std::size_t i = 0; i < shown.Pixels.size(); ++i) changed += shown.Pixels[i] != hidden.Pixels[i];
  EXPECT_EQ(changed, (b.Width - 6 + b.Height - 6 - 2)) << "half of the rectangle's outline, nothing else";
  // A larger window dots the outline with its own pixels, as fine as at the design's size.
  const forms::ImageData shown2x = Draw(2);
  int changed2x = 0;
  for (std::size_t i = 0; i < shown2x.Pixels.size(); ++i) changed2x += shown2x.Pixels[i] != hidden2x.Pixels[i];
  EXPECT_EQ(changed2x, 2 * (b.Width - 6) + 2 * (b.Height - 6) - 2);

  f.ActiveControl = &f.HomePageLink;
  EXPECT_NE(Draw().Pixels, hidden.Pixels) << "a link shows it around itself";

  f.ActiveControl = &f.FastMessage;
  const forms::ImageData onBox = Draw();
  EXPECT_NE(onBox.Pixels, hidden.Pixels) << "a check box shows it around its caption";
  f.ActiveControl = &f.ContinueGame;
  EXPECT_EQ(Draw().Pixels, hidden.Pixels) << "a greyed button shows no focus";
}

// The distinct colours along one row of an area.
std::set<std::uint32_t> RowColours(const forms::ImageData& image, int x, int y, int width) {
  std::set<std::uint32_t> colours;
  for (int i = 0; i < width; ++i) colours.insert(image.Pixels[static_cast<std::size_t>(y) * image.Width + x + i]);
  return colours;
}

TEST_F(DesignedWindow, TextIsSmoothedEverywhereAndDrawnAnewAtTwoAndThreeTimes) {
  // The version line is a transparent label over the picture: its text has grey levels, not two colours.
  const forms::Label& version = f.VersionCaption;
  const forms::ImageData one = Draw();
  std::set<std::uint32_t> versionColours;
  for (int y = version.Top; y < version.Top + 14; ++y) {
    for (std::uint32_t c : RowColours(one, version.Left, y, version.Width)) versionColours.insert(c);
  }
  EXPECT_GT(versionColours.size(), 6u) << "smoothed edges between white text and the picture";

  // The caption of "Start New Game": each row of the larger drawing is no doubled row of the 1x one.
  const forms::CommandButton& b = f.StartNewGame;
  std::size_t levelsAtOne = 0;
  for (int y = b.Top + 4; y < b.Top + b.Height - 4; ++y) {
    levelsAtOne = std::max(levelsAtOne, RowColours(one, b.Left + 4, y, b.Width - 8).size());
  }
  for (int s : {2, 3}) {
    const forms::ImageData big = Draw(s);
    std::size_t levels = 0;
    int rowsUnlikeDoubled = 0;
    for (int y = (b.Top + 4) * s; y < (b.Top + b.Height - 4) * s; ++y) {
      levels = std::max(levels, RowColours(big, (b.Left + 4) * s, y, (b.Width - 8) * s).size());
      for (int x = (b.Left + 4) * s; x < (b.Left + b.Width - 4) * s; ++x) {
        if (At(big, x, y) != At(one, x / s, y / s)) {
          ++rowsUnlikeDoubled;
          break;
        }
      }
    }
    EXPECT_GT(levels, levelsAtOne) << "more grey levels along the glyphs' edges at " << s << "x";
    EXPECT_GT(rowsUnlikeDoubled, 8 * s) << s << "x";
  }
}

TEST_F(DesignedWindow, LargerWindowsShowPicturesFromTheirLargerSources) {
  // The 1x title is one flat colour; its larger sources are fine stripes, one source pixel wide.
  const auto striped = [](int scale) {
    auto image = std::make_shared<forms::ImageData>();
    image->Width = 480 * scale;
    image->Height = 360 * scale;
    image->Pixels.resize(static_cast<std::size_t>(image->Width) * image->Height);
    for (int y = 0; y < image->Height; ++y) {
      for (int x = 0; x < image->Width; ++x)
        image->Pixels[static_cast<std::size_t>(y) * image->Width + x] = x % 2 ? 0xFFFFFF : 0;
    }
    return forms::Picture(image);
  };
  f.Picture =
      forms::WithLargerSources(SolidPicture(TitleColor), {striped(2), striped(3), striped(5) /* no multiple */});
  ASSERT_EQ(f.Picture->Larger.size(), 3u);
  for (int s : {2, 3}) {
    const forms::ImageData big = Draw(s);
    EXPECT_EQ(At(big, 10, 10), 0x000000u) << s << "x";
    EXPECT_EQ(At(big, 11, 10), 0xFFFFFFu) << "detail finer than one design pixel at " << s << "x";
  }

  // Without a source of its size, the largest one is smoothed down, not picked pixel by pixel.
  f.Picture = forms::WithLargerSources(SolidPicture(TitleColor), {striped(3)});
  const forms::ImageData two = Draw(2);
  EXPECT_NE(At(two, 10, 10), 0x000000u);
  EXPECT_NE(At(two, 10, 10), 0xFFFFFFu);

  // And with none at all, the 1x picture is smoothed up: a sharp edge gets colours between its two sides.
  auto halves = std::make_shared<forms::ImageData>(*SolidPicture(Black));
  for (int y = 0; y < 360; ++y) {
    for (int x = 240; x < 480; ++x) halves->Pixels[static_cast<std::size_t>(y) * 480 + x] = 0xFFFFFF;
  }
  f.Picture = halves;
  const forms::ImageData smoothed = Draw(3);
  const std::set<std::uint32_t> edge = RowColours(smoothed, 235 * 3, 30, 10 * 3);
  EXPECT_GT(edge.size(), 2u) << "grey between black and white";
}

// The built-in pictures keep their larger renderings encoded until a larger window draws them; drawn,
// they are those renderings pixel for pixel, not the small picture smoothed up.
TEST_F(DesignedWindow, TheBuiltInPicturesLargerRenderingsAreDecodedWhenDrawn) {
  f.Picture = shell::LoadDesignPicture("title");
  ASSERT_EQ(f.Picture->Larger.size(), 2u);
  f.LinksBox.Visible = false;
  for (forms::Widget* w : std::initializer_list<forms::Widget*>{&f.StartNewGame, &f.ContinueGame, &f.InstructionsButton,
                                                                &f.ExitGame, &f.MusicEnabled, &f.SoundEnabled,
                                                                &f.FastMessage, &f.SettingsCaption, &f.VersionCaption})
    w->Visible = false;
  for (int s : {2, 3}) {
    const forms::Picture rendering =
        forms::LoadPicture(platform::FindEmbeddedFile("pictures/" + std::to_string(s) + "x/title.jpg"));
    ASSERT_TRUE(rendering) << s << "x";
    const forms::ImageData drawn = Draw(s);
    int differing = 0;
    for (int y = 0; y < 300 * s; y += 7) {
      for (int x = 0; x < 480 * s; x += 5) {
        differing += At(drawn, x, y) != rendering->Pixels[static_cast<std::size_t>(y) * rendering->Width + x];
      }
    }
    EXPECT_EQ(differing, 0) << s << "x";
  }
}

// A window that grows and shrinks back holds only the rendering it shows: the larger ones are let go, and
// decoded again when the window grows once more.
TEST_F(DesignedWindow, AWindowThatShrinksBackLetsItsLargerPicturesGo) {
  f.Picture = shell::LoadDesignPicture("title");
  ASSERT_EQ(f.Picture->Larger.size(), 2u);
  const auto held = [&] {
    std::string factors;
    for (const forms::LargerSource& larger : f.Picture->Larger) {
      if (larger.Held()) factors += std::to_string(larger.Factor()) + "x";
    }
    return factors;
  };
  struct Step {
    int scale;
    const char* held;
  } steps[] = {{2, "2x"}, {3, "3x"}, {1, ""}, {3, "3x"}, {2, "2x"}, {4, "3x"}, {1, ""}};
  for (const Step& step : steps) {
    Draw(step.scale);
    EXPECT_EQ(held(), step.held) << "drawn at " << step.scale << "x";
  }
}

// Which renderings of a picture are decoded now, by factor ("1x" is the picture's own size).
std::string HeldRenderings(const forms::Picture& picture) {
  std::string factors;
  for (const forms::LargerSource& source : picture->Larger) {
    if (source.Held()) factors += std::to_string(source.Factor()) + "x";
  }
  return factors;
}

// The title picture and the play pictures that loading hands on stay encoded until a screen draws one;
// drawn, each shows exactly what the picture decoded at once shows, and only the rendering on screen stays
// decoded.
TEST_F(DesignedWindow, ThePicturesAreDecodedOnlyWhenDrawn) {
  shell::MainForm designed;
  shell::DesignMainForm(designed);
  ASSERT_TRUE(designed.Picture);
  EXPECT_EQ(HeldRenderings(designed.Picture), "") << "the title picture was decoded before it was drawn";
  f.Picture = designed.Picture;
  const forms::ImageData titleDrawn = Draw();
  EXPECT_EQ(HeldRenderings(designed.Picture), "1x");
  f.Picture = shell::LoadDesignPicture("title");
  EXPECT_EQ(Draw().Pixels, titleDrawn.Pixels);

  const shell::PictureStore store;
  for (const forms::Image& holder : store.Pictures) {
    ASSERT_TRUE(holder.Picture) << holder.Name;
    EXPECT_EQ(HeldRenderings(holder.Picture), "") << holder.Name << " was decoded before it was drawn";
    EXPECT_EQ(holder.Picture->Width, 480) << holder.Name;
    EXPECT_EQ(holder.Picture->Height, 360) << holder.Name;
  }
  PlayScreen();
  f.PlayArea.Picture = shell::LoadDesignPicture("1998");
  const forms::ImageData decodedAtOnce = Draw();
  const forms::Picture kept = store.Pictures[2].Picture;
  f.PlayArea.Picture = kept;
  EXPECT_EQ(Draw().Pixels, decodedAtOnce.Pixels);
  EXPECT_EQ(HeldRenderings(kept), "1x");
  Draw(2);
  EXPECT_EQ(HeldRenderings(kept), "2x") << "a larger window holds only its own rendering";
  EXPECT_EQ(Draw().Pixels, decodedAtOnce.Pixels) << "back at 1x the picture is decoded again";
  EXPECT_EQ(HeldRenderings(kept), "1x");
  for (const forms::Image& holder : store.Pictures) {
    if (holder.Picture != kept) {
      EXPECT_EQ(HeldRenderings(holder.Picture), "") << holder.Name;
    }
  }
}

// A picture keeps its pixels only while a frame shows it: the title behind the play area, the year's scene
// once the game-over picture took its place, and every one once the window went back to the title, hold
// none, at every size; each comes back, pixel for pixel, when shown again.
TEST_F(DesignedWindow, APictureNoLongerShownOrHiddenBehindThePlayAreaHoldsNoPixels) {
  const shell::PictureStore store;
  shell::MainForm designed;
  shell::DesignMainForm(designed);
  f.Picture = designed.Picture;
  const forms::Picture scene = store.Pictures[0].Picture, over = store.Pictures[5].Picture;
  for (int scale : {1, 2, 3}) {
    const std::string size = std::to_string(scale) + "x";
    TitleMenu();
    const forms::ImageData titleShown = Draw(scale);
    EXPECT_EQ(HeldRenderings(f.Picture), size);
    PlayScreen();
    f.PlayArea.Picture = scene;
    Draw(scale);
    EXPECT_EQ(HeldRenderings(f.Picture), "") << "the title behind the play area at " << size;
    EXPECT_EQ(HeldRenderings(scene), size);
    f.PlayArea.Picture = over;
    Draw(scale);
    EXPECT_EQ(HeldRenderings(scene), "") << "the scene after the game-over picture took its place at " << size;
    EXPECT_EQ(HeldRenderings(over), size);
    TitleMenu();
    EXPECT_EQ(Draw(scale).Pixels, titleShown.Pixels) << size;
    EXPECT_EQ(HeldRenderings(over), "") << size;
  }
}

TEST(Fonts, DesignSizesOpenAtTheNearestWholePointInTheirStandInFaces) {
  struct Case {
    forms::Font font;
    int points;
    const char* face;
  } const cases[] = {
      {{"MS Sans Serif", 8.25f, true, false}, 8, "fonts/LiberationSans-Bold.ttf"},
      {{"MS Sans Serif", 9.75f, true, true}, 10, "fonts/LiberationSans-Bold.ttf"},
      {{"MS Sans Serif", 13.5f, true, false}, 14, "fonts/LiberationSans-Bold.ttf"},
      {{"Arial", 36.0f, true, false}, 36, "fonts/LiberationSans-Bold.ttf"},
      {{"Courier New", 12.0f, true, false}, 12, "fonts/LiberationMono-Bold.ttf"},
      {{"MS Serif", 18.0f, true, false}, 18, "fonts/LiberationSerif-Bold.ttf"},
      {{"ms sans serif", 8.25f, false, false}, 8, "fonts/LiberationSans-Regular.ttf"},
  };
  forms::FontCache fonts{shell::BuiltInFontFaces()};
  for (const Case& c : cases) {
    EXPECT_EQ(forms::OpenedPointSize(c.font.Size), c.points) << c.font.Size;
    EXPECT_EQ(shell::BuiltInFaceFile(c.font), c.face) << c.font.Name;
    EXPECT_NE(fonts.Get(c.font), nullptr) << c.face << " is built into the program";
  }
  // 96 dots per inch: 12 points are 16 pixels of em, and a line is a little more.
  const int line = fonts.LineHeight(forms::Font{"MS Sans Serif", 12.0f, true, false});
  EXPECT_GE(line, 16);
  EXPECT_LE(line, 20);
}

TEST(Fonts, TheNewestLiveCacheMeasuresAndTheOneBeforeTakesOverWhenItGoes) {
  auto outer = std::make_unique<forms::FontCache>(shell::BuiltInFontFaces());
  {
    forms::FontCache inner{shell::BuiltInFontFaces()};
    EXPECT_EQ(forms::GetTextMeasurer(), &inner);
  }
  EXPECT_EQ(forms::GetTextMeasurer(), outer.get());
  outer.reset();
  EXPECT_EQ(forms::GetTextMeasurer(), nullptr);
}

TEST(Fonts, LineBreaksAreCarriageReturnsLineFeedsOrBoth) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(forms::SplitLines("Loading...\rPlease Wait."), (Lines{"Loading...", "Please Wait."}));
  EXPECT_EQ(forms::SplitLines("a\r\nb\nc"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(forms::SplitLines("a\r\r"), (Lines{"a", "", ""}));
  EXPECT_EQ(forms::SplitLines(""), (Lines{""}));
}

// Clicks land on the front-most visible widget of the real design.
TEST_F(DesignedWindow, AClickReachesTheWidgetTheStackingSays) {
  struct Case {
    int x, y;
    const forms::Widget* expected;
  };
  const Case title[] = {
      {140, 225, &f.StartNewGame}, {140, 290, &f.InstructionsButton},
      {310, 280, &f.MusicEnabled}, {400, 224, &f.VersionCaption},
      {20, 362, &f.HomePageIntro}, {2, 362, &f.LinksBox},
      {50, 50, nullptr},
  };
  for (const Case& c : title) {
    EXPECT_EQ(f.WidgetAt(c.x, c.y), c.expected) << "title menu at " << c.x << "," << c.y;
  }

  PlayScreen();
  const Case play[] = {
      {140, 225, &f.PlayArea},  // the menu lies behind the picture area
      {310, 280, &f.PlayArea},
      {20, 320, &f.InfoText},
      {60, 404, &f.StatBox},  // bars and frames let clicks through to the panel
  };
  for (const Case& c : play) {
    EXPECT_EQ(f.WidgetAt(c.x, c.y), c.expected) << "play screen at " << c.x << "," << c.y;
  }
}

TEST_F(DesignedWindow, TheMoveLabelsTakeClicksOnTheirSelfSizedAreaOnly) {
  PlayScreen();
  for (int i = 0; i < 6; ++i) {
    forms::Label& a = f.Actions[i];
    const int w = a.ActualWidth(), h = a.ActualHeight();
    ASSERT_GT(w, 0);
    EXPECT_NE(w, a.Width) << a.Name << " sizes itself to its text";
    EXPECT_EQ(f.WidgetAt(a.Left + w / 2, 360 + a.Top + h / 2), &a) << a.Name;
    EXPECT_EQ(f.WidgetAt(a.Left + w - 1, 360 + a.Top), &a) << a.Name;
    EXPECT_NE(f.WidgetAt(a.Left + w, 360 + a.Top + h / 2), &a) << a.Name << " ends with its text";
  }
}

TEST_F(DesignedWindow, GameOverAndVictoryLabelsTakeTheClicksOfTheHiddenMoves) {
  PlayScreen();
  const forms::Label& punch = f.Action(engine::Move::Punch);
  const int x = punch.Left + 10, y = 360 + punch.Top + 5;
  ASSERT_EQ(f.WidgetAt(x, y), &punch);

  for (int i = 0; i < 9; ++i) f.Actions[i].Visible = i == 6 || i == 7;
  EXPECT_EQ(f.WidgetAt(x, y), &f.Action(engine::Move::TryAgain)) << "Try Again lies where Punch was";

  for (int i = 0; i < 9; ++i) f.Actions[i].Visible = i == 8;
  EXPECT_EQ(f.WidgetAt(f.Action(engine::Move::Done).Left + 5, 360 + f.Action(engine::Move::Done).Top + 10),
            &f.Action(engine::Move::Done));
  EXPECT_EQ(f.WidgetAt(x, y), &f.Action(engine::Move::Done));

  f.Action(engine::Move::Done).Visible = false;
  EXPECT_EQ(f.WidgetAt(x, y), &f.StatBox) << "a hidden label gets nothing";
}

TEST_F(DesignedWindow, HiddenWidgetsTakeNoClicks) {
  for (forms::CommandButton* b : {&f.StartNewGame, &f.InstructionsButton, &f.ContinueGame, &f.ExitGame})
    b->Visible = false;
  EXPECT_EQ(f.WidgetAt(140, 225), nullptr);
  f.LinksBox.Visible = false;
  EXPECT_EQ(f.WidgetAt(20, 362), nullptr) << "a hidden container hides its children";
}

}  // namespace

// Frames drawn again on the window's own surface leave the play picture that surface still shows in
// place: a new message, a moving life bar or a partial frame shows exactly what a frame drawn from
// nothing shows, and the picture is no longer held decoded. What changes over the picture itself (a
// transparent caption coming and going, another picture, the message line hidden) is drawn as from
// nothing too.
TEST_F(DesignedWindow, FramesDrawnAgainOnTheSameSurfaceLeaveThePictureItShowsInPlace) {
  const shell::PictureStore store;
  forms::Label overPicture{"OverPicture"};
  overPicture.BackStyle = forms::BackStyle::Transparent;
  overPicture.ForeColor = Color{255, 255, 255};
  overPicture.Font = f.InfoText.Font;
  overPicture.Left = 40;
  overPicture.Top = 40;
  overPicture.Width = 400;
  overPicture.Height = 40;
  overPicture.Visible = false;
  f.PlayArea.Add(overPicture);
  PlayScreen();
  const forms::Picture scene = store.Pictures[0].Picture, over = store.Pictures[5].Picture;
  const forms::Picture sceneApart = shell::LoadDesignPicture("1996"), overApart = shell::LoadDesignPicture("gameover");

  struct Change {
    const char* what;
    std::function<void()> apply;
    bool pictureDecoded;          // whether drawing the change needs the picture's pixels
    bool onlyTheMessage = false;  // drawn as a partial frame of the message line alone
  };
  const Change changes[] = {
      {"a new message", [&] { f.InfoText.Caption = "Morvane Attacks You With Her Arrow Of Love!"; }, false},
      {"a life bar moving", [&] { f.PlayerLife.Width -= 20; }, false},
      {"a message as wide as its line",
       [&] { f.InfoText.Caption = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"; }, false},
      {"a message in a partial frame", [&] { f.InfoText.Caption = "You Dodge."; }, false, true},
      {"a transparent caption shown over the picture",
       [&] {
         overPicture.Caption = "Over the picture";
         overPicture.Visible = true;
       },
       true},
      {"the caption changed", [&] { overPicture.Caption = "Changed"; }, true},
      {"the caption hidden", [&] { overPicture.Visible = false; }, true},
      {"the message after the caption went", [&] { f.InfoText.Caption = "Again."; }, false},
      {"the message line hidden", [&] { f.InfoText.Visible = false; }, true},
      {"the message line back", [&] { f.InfoText.Visible = true; }, false},
      {"another picture", [&] { f.PlayArea.Picture = over; }, true},
      {"the message over it", [&] { f.InfoText.Caption = "Game over."; }, false},
  };
  for (int scale : {1, 2, 3}) {
    const std::string size = std::to_string(scale) + "x";
    f.PlayArea.Picture = scene;
    f.InfoText.Visible = true;
    f.InfoText.Caption = "It's Your Turn. Select Your Attack.";
    f.PlayerLife.Width = 120;
    forms::Renderer onWindow{fonts};
    const platform::SurfacePtr window(
        SDL_CreateRGBSurfaceWithFormat(0, 480 * scale, 450 * scale, 32, SDL_PIXELFORMAT_RGB888));
    ASSERT_TRUE(window);
    onWindow.Draw(f, *window, scale);
    for (const Change& change : changes) {
      change.apply();
      if (change.onlyTheMessage) {
        const SDL_Rect message{f.InfoText.Left * scale, f.InfoText.Top * scale, f.InfoText.Width * scale,
                               f.InfoText.Height * scale};
        onWindow.Draw(f, *window, scale, 0, 0, &message, true);
      } else {
        onWindow.Draw(f, *window, scale, 0, 0, nullptr, true);
      }
      const std::string held = HeldRenderings(f.PlayArea.Picture);
      if (!change.onlyTheMessage) {
        EXPECT_EQ(held, change.pictureDecoded ? size : "") << change.what << " at " << size;
      }
      // Drawn from nothing by a renderer of its own, from the same pictures decoded apart, so that it
      // neither decodes nor lets go of the pictures the window's renderer holds.
      const forms::Picture shownPicture = f.PlayArea.Picture;
      f.PlayArea.Picture = shownPicture == scene ? sceneApart : overApart;
      const forms::ImageData fromNothing = forms::Renderer{fonts}.Render(f, scale);
      f.PlayArea.Picture = shownPicture;
      forms::ImageData shown = fromNothing;
      std::memcpy(shown.Pixels.data(), window->pixels, shown.Pixels.size() * 4);
      for (std::uint32_t& pixel : shown.Pixels) pixel &= 0xFFFFFFu;
      EXPECT_TRUE(shown.Pixels == fromNothing.Pixels) << change.what << " at " << size;
    }
  }
}

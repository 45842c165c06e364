// Where the form lies in its window: the whole factor it is drawn at, in a window of its own size or
// centred on a full screen with black around it, and how a point of the window maps back to the form.
#pragma once

#include <optional>

namespace forms {

struct PixelSize {
  int Width = 0;
  int Height = 0;
};

// Each design pixel of the form is a Scale by Scale square of the window; the form's top left lies at X, Y.
struct Placement {
  int Scale = 1;
  int X = 0;
  int Y = 0;
  bool operator==(const Placement&) const = default;
};

struct FormPoint {
  int X = 0;
  int Y = 0;
};

// A rectangle of the screen, in its pixels.
struct ScreenRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// How far the desktop's frame (title bar and borders) reaches beyond the window's client area.
struct FrameInsets {
  int Top = 0;
  int Left = 0;
  int Bottom = 0;
  int Right = 0;
};

// Where the client area of a window that changes size goes: a new height keeps its top-left corner, as
// the classic window does, and a zoom keeps its centre; either way the frame is then moved in as far as
// needed to lie on the usable area (an empty area leaves it where it is). A frame larger than the area
// keeps its top-left corner on the area's.
ScreenRect PlaceResizedWindow(ScreenRect client, PixelSize newSize, bool keepCentre, FrameInsets frame,
                              ScreenRect usable);

// How dense the screen is, and who said so.
struct Density {
  float Dpi = 96;
  const char* Source = "";
};

// The screen's dots per inch: the desktop's own font setting (X's Xft.dpi) where it gives one, since that
// is the player's choice and X servers often report 96 whatever the screen; else what the display
// reports (0 or less when it does not know, as when the X server states no size in millimetres); else a
// guess from its size in pixels: 192 on a screen of 2160 lines or more, 96 below.
Density ChooseDensity(std::optional<float> desktopFontDpi, float reportedDpi, PixelSize screen);

// The largest of 1, 2 and 3 at which a window of this outer size (its frame included) fits the usable
// part of the screen; 3 when the screen's size is unknown (0 by 0).
int LargestFittingScale(PixelSize outerDesign, PixelSize usableScreen);

// The factor after the player asks for a larger (+1) or smaller (-1) window: one step, never below 1,
// and never above what fits unless it is already there.
int ZoomedScale(int current, int step, int largestFitting);

// The form on a whole screen: at the largest whole factor at which its design size fits, and centred.
Placement FullScreenPlacement(PixelSize design, PixelSize screen);

// The form's pixel under a point of the window, or nothing where the point lies outside the form's area.
std::optional<FormPoint> ToForm(const Placement& placement, PixelSize form, int x, int y);

}  // namespace forms

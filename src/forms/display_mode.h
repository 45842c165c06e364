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

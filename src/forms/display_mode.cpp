// The whole-factor arithmetic of the window's size, the full screen and the mapping of points back.
#include "forms/display_mode.h"

#include <algorithm>

namespace forms {

namespace {

// Whole design pixels: a point left of or above the form lands outside it, not on its first pixel.
int ToDesign(int windowCoordinate, int scale) {
  return windowCoordinate >= 0 ? windowCoordinate / scale : -((-windowCoordinate + scale - 1) / scale);
}

}  // namespace

int LargestFittingScale(PixelSize outerDesign, PixelSize usableScreen) {
  constexpr int Largest = 3;
  if (usableScreen.Width <= 0 || usableScreen.Height <= 0) return Largest;
  int scale = Largest;
  while (scale > 1 &&
         (outerDesign.Width * scale > usableScreen.Width || outerDesign.Height * scale > usableScreen.Height)) {
    --scale;
  }
  return scale;
}

ScreenRect PlaceResizedWindow(ScreenRect client, PixelSize newSize, bool keepCentre, FrameInsets frame,
                              ScreenRect usable) {
  ScreenRect placed{client.X, client.Y, newSize.Width, newSize.Height};
  if (keepCentre) {
    placed.X += (client.Width - newSize.Width) / 2;
    placed.Y += (client.Height - newSize.Height) / 2;
  }
  if (usable.Width <= 0 || usable.Height <= 0) return placed;
  // The frame's far edge is pulled back first, so that a frame too large for the area ends up with its
  // near edge, the title bar's side, on the area.
  const auto fit = [](int at, int size, int before, int after, int areaStart, int areaSize) {
    at = std::min(at, areaStart + areaSize - after - size);
    return std::max(at, areaStart + before);
  };
  placed.X = fit(placed.X, newSize.Width, frame.Left, frame.Right, usable.X, usable.Width);
  placed.Y = fit(placed.Y, newSize.Height, frame.Top, frame.Bottom, usable.Y, usable.Height);
  return placed;
}

Density ChooseDensity(std::optional<float> desktopFontDpi, float reportedDpi, PixelSize screen) {
  if (desktopFontDpi && *desktopFontDpi > 0) return Density{*desktopFontDpi, "the desktop's Xft.dpi"};
  if (reportedDpi > 0) return Density{reportedDpi, "the display"};
  constexpr int DenseLines = 2160;
  return Density{screen.Height >= DenseLines ? 192.0f : 96.0f, "the screen's size in pixels"};
}

int ZoomedScale(int current, int step, int largestFitting) {
  return std::clamp(current + step, 1, std::max(current, largestFitting));
}

Placement FullScreenPlacement(PixelSize design, PixelSize screen) {
  Placement p;
  if (design.Width <= 0 || design.Height <= 0) return p;
  p.Scale = std::max(1, std::min(screen.Width / design.Width, screen.Height / design.Height));
  p.X = std::max(0, (screen.Width - design.Width * p.Scale) / 2);
  p.Y = std::max(0, (screen.Height - design.Height * p.Scale) / 2);
  return p;
}

std::optional<FormPoint> ToForm(const Placement& placement, PixelSize form, int x, int y) {
  const int scale = std::max(1, placement.Scale);
  const FormPoint p{ToDesign(x - placement.X, scale), ToDesign(y - placement.Y, scale)};
  if (p.X < 0 || p.Y < 0 || p.X >= form.Width || p.Y >= form.Height) return std::nullopt;
  return p;
}

}  // namespace forms

// Placing and sizing the real window on the desktop's screens through SDL.
#include "forms/window_placement.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "forms/form.h"
#include "platform/desktop_dpi.h"
#include "platform/diagnostic_log.h"

namespace forms {

int ChooseWindowScale(const char* setting, float dpi, PixelSize outerDesign, PixelSize usableScreen) {
  if (setting && (std::strcmp(setting, "1") == 0 || std::strcmp(setting, "2") == 0 || std::strcmp(setting, "3") == 0)) {
    return std::min(setting[0] - '0', LargestFittingScale(outerDesign, usableScreen));
  }
  // Up to half again the ordinary 96 dots per inch the design is drawn for, it stays at its own size.
  if (!(dpi > 144.0f)) return 1;
  const int asked = std::clamp(static_cast<int>(std::lround(dpi / 96.0f)), 2, 3);
  return std::min(asked, LargestFittingScale(outerDesign, usableScreen));
}

int ScaleForFirstDisplay(PixelSize clientDesign, const std::string& setting) {
  // A page knows its viewport, which the display's size says nothing about.
  if (const std::optional<int> chosen = platform::HostDrawingScale()) return *chosen;
  float reported = 0;
  if (SDL_GetDisplayDPI(0, &reported, nullptr, nullptr) != 0) reported = 0;
  SDL_Rect screen{}, usable{};
  if (SDL_GetDisplayBounds(0, &screen) != 0) screen = SDL_Rect{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
  const Density density = ChooseDensity(platform::DesktopFontDpi(), reported, {screen.w, screen.h});
  const int scale =
      ChooseWindowScale(setting.c_str(), density.Dpi, {clientDesign.Width, clientDesign.Height + Form::FramePixels},
                        {usable.w, usable.h});
  platform::Diagnose("window: ", static_cast<int>(std::lround(density.Dpi)), " dots per inch from ", density.Source,
                     ", a usable screen of ", usable.w, "x", usable.h, ": the window opens at ", scale, "x");
  if ((setting == "2" || setting == "3") && setting[0] - '0' > scale) {
    platform::Diagnose("window: BRIMMOCK_SCALE=", setting, " would not fit the screen; ", scale, "x instead");
  }
  return scale;
}

ScreenRect UsableAreaOf(SDL_Window* window) {
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return ScreenRect{};
  return ScreenRect{usable.x, usable.y, usable.w, usable.h};
}

void ResizeWindowOnScreen(SDL_Window* window, PixelSize wanted, bool keepCentre) {
  ScreenRect client;
  SDL_GetWindowSize(window, &client.Width, &client.Height);
  if (client.Width == wanted.Width && client.Height == wanted.Height) return;
  SDL_GetWindowPosition(window, &client.X, &client.Y);
  FrameInsets frame;
  if (SDL_GetWindowBordersSize(window, &frame.Top, &frame.Left, &frame.Bottom, &frame.Right) != 0) {
    frame = FrameInsets{};
  }
  const ScreenRect placed = PlaceResizedWindow(client, wanted, keepCentre, frame, UsableAreaOf(window));
  // A window that grows moves first and one that shrinks moves last, so that its frame stays on the
  // screen also in the moment between the two.
  const bool moves = placed.X != client.X || placed.Y != client.Y;
  const bool grows = wanted.Width > client.Width || wanted.Height > client.Height;
  if (moves && grows) SDL_SetWindowPosition(window, placed.X, placed.Y);
  SDL_SetWindowSize(window, wanted.Width, wanted.Height);
  if (moves && !grows) SDL_SetWindowPosition(window, placed.X, placed.Y);
}

}  // namespace forms

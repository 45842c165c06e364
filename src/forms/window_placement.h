// Where the window goes on the desktop and at what factor: the scale it opens at on the first display,
// the usable part of the screen it is on, and a change of size that keeps its frame on that part.
#pragma once

#include <string>

#include "forms/display_mode.h"

struct SDL_Window;

namespace forms {

// How many window pixels show one pixel of the form, each way. The player's setting ("1", "2" or "3")
// wins; any other text, or none, leaves it to the display: 1 up to 144 dots per inch (or when unknown),
// above that its dots per inch over 96 rounded, 2 or 3. Either way never so large that the window at its
// outer design size no longer fits the usable screen (0 by 0 when unknown).
int ChooseWindowScale(const char* setting, float dpi, PixelSize outerDesign, PixelSize usableScreen);

// The scale for a window of this client design size on the first display, where it is first centred,
// as ChooseWindowScale picks it from the player's setting and what the desktop and the display report.
int ScaleForFirstDisplay(PixelSize clientDesign, const std::string& setting);

// The usable part of the screen the window is on: the whole screen less the desktop's panels; empty when
// the display does not say.
ScreenRect UsableAreaOf(SDL_Window* window);

// Gives the window this client size and keeps its frame on the usable part of the screen: at a new
// height its top-left corner stays where it is, at a zoom (keepCentre) its centre, unless that would put
// part of the frame off the screen. A window that already has the size is left alone.
void ResizeWindowOnScreen(SDL_Window* window, PixelSize wanted, bool keepCentre);

}  // namespace forms

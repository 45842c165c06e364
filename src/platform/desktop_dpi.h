// What the desktop or the page around the game says about showing it, beyond what the display reports.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The dots per inch the desktop asks fonts to be drawn at: the X resource Xft.dpi, which desktops set
// from their scaling setting. Nothing where the desktop does not say (or has no such resource).
std::optional<float> DesktopFontDpi();

// Xft.dpi's value in the text of X resources ("name:\tvalue" lines), when it is there and positive.
std::optional<float> XftDpiOf(std::string_view resources);

// The whole factor the page around the game asks it to be drawn at, which follows the page's viewport and
// device pixel ratio as they change; nothing on a desktop, where the game chooses its window's own.
std::optional<int> HostDrawingScale();

// Hands the keyboard focus on to what surrounds the window when Tab moves it past the window's last
// control (step 1) or Shift+Tab past its first (step -1); answers whether it went. A page takes it to its
// own controls; a desktop window keeps it, and the focus goes round its controls.
bool PassFocusOut(int step);

}  // namespace platform

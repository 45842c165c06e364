// What the desktop says about the density of its screen, beyond what the display reports.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The dots per inch the desktop asks fonts to be drawn at: the X resource Xft.dpi, which desktops set
// from their scaling setting. Nothing where the desktop does not say (or has no such resource).
std::optional<float> DesktopFontDpi();

// Xft.dpi's value in the text of X resources ("name:\tvalue" lines), when it is there and positive.
std::optional<float> XftDpiOf(std::string_view resources);

}  // namespace platform

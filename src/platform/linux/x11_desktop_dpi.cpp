// The X desktop's font density, from the resources it keeps on the screen's root window.
#include <X11/Xlib.h>

#include "platform/desktop_dpi.h"

namespace platform {

std::optional<float> DesktopFontDpi() {
  // Asked once at start on a connection of its own, before SDL has a window to share one with.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  const char* resources = XResourceManagerString(display);
  const std::optional<float> dpi = resources ? XftDpiOf(resources) : std::nullopt;
  XCloseDisplay(display);
  return dpi;
}

}  // namespace platform

// No desktop font density where there are no X resources to read it from: Windows and the page report
// their density through the display.
#include "platform/desktop_dpi.h"

namespace platform {

std::optional<float> DesktopFontDpi() { return std::nullopt; }

}  // namespace platform

// Windows reports each screen's density itself, as the display's dots per inch.
#include "platform/desktop_dpi.h"

namespace platform {

std::optional<float> DesktopFontDpi() { return std::nullopt; }

std::optional<int> HostDrawingScale() { return std::nullopt; }

bool PassFocusOut(int) { return false; }

}  // namespace platform

// The page's density is its device pixel ratio, which the display reports; there are no X resources.
#include "platform/desktop_dpi.h"

namespace platform {

std::optional<float> DesktopFontDpi() { return std::nullopt; }

}  // namespace platform

// The hooks only the page fills, done once for the desktops: a desktop window chooses its own scale and
// keeps the keyboard focus, which goes round its own controls.
#include "platform/desktop_dpi.h"

namespace platform {

std::optional<int> HostDrawingScale() { return std::nullopt; }

bool PassFocusOut(int) { return false; }

}  // namespace platform

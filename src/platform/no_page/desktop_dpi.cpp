// A desktop window chooses its own scale and keeps the keyboard focus, which goes round its own controls:
// there is no page around it to ask for either.
#include "platform/desktop_dpi.h"

namespace platform {

std::optional<int> HostDrawingScale() { return std::nullopt; }

bool PassFocusOut(int) { return false; }

}  // namespace platform

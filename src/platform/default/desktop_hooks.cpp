// The hooks only the Linux desktop fills, done once for the hosts that have nothing to do there: no X
// resources to read a font density from (Windows and the page report density through the display), no X
// connection to lose, no other client that could destroy the window, no sound library of the host's
// printing to a terminal (the page's write to the browser's console; Windows' services print nothing),
// and no heap that keeps freed blocks (Windows' gives large ones back itself; the page's memory never
// shrinks); SDL's own lines are routed on every platform.
#include "platform/desktop_dpi.h"
#include "platform/freed_memory.h"
#include "platform/library_logs.h"
#include "platform/lost_display.h"
#include "platform/window_watch.h"

namespace platform {

std::optional<float> DesktopFontDpi() { return std::nullopt; }

void EndCleanlyWhenTheDisplayIsLost() {}

void EndWhenTheWindowIsDestroyed(SDL_Window*) {}

void RouteHostLibraryLogsIntoDiagnosticLog() {}

void ReturnLargeBlocksWhenFreed() {}

void ReturnFreedMemory() {}

}  // namespace platform

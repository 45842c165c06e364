// The handlers Xlib calls when the connection to the X server breaks, and when the server refuses a
// request.
#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/diagnostic_log.h"
#include "platform/lost_display.h"

namespace platform {
namespace {

int (*previousErrorHandler)(Display*, XErrorEvent*) = nullptr;

int OnLostDisplay(Display*) {
  DiagnosticLog::Tell("the connection to the display was lost");
  std::exit(1);
}

// A window can go away while requests for it are still on their way: the window being destroyed as the
// program closes while a wake-up message is sent to it, or another program destroying it. The server
// answers those with an error naming a window or drawable that no longer exists, or a graphics context,
// pixmap, colour map or cursor that could not be made for it; the request had nothing left to act on, so
// the program carries on. Any other error goes to the handler that was there before (SDL's, then Xlib's,
// which ends the program).
int OnRequestError(Display* display, XErrorEvent* error) {
  const int code = error->error_code;
  if (code == BadWindow || code == BadDrawable || code == BadGC || code == BadPixmap || code == BadColor ||
      code == BadCursor) {
    Diagnose("display: request ", static_cast<int>(error->request_code), " on resource ",
             static_cast<long long>(error->resourceid), " refused with error ", code, " (it is gone): carrying on");
    return 0;
  }
  return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

}  // namespace

void EndCleanlyWhenTheDisplayIsLost() {
  XSetIOErrorHandler(OnLostDisplay);
  const auto previous = XSetErrorHandler(OnRequestError);
  if (previous != OnRequestError) previousErrorHandler = previous;
}

}  // namespace platform

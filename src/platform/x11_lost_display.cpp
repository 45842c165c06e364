// The handler Xlib calls when the connection to the X server breaks.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "platform/lost_display.h"

namespace platform {
namespace {

int OnLostDisplay(Display*) {
  std::fputs("brimmock: the connection to the display was lost\n", stderr);
  std::exit(1);
}

}  // namespace

void EndCleanlyWhenTheDisplayIsLost() { XSetIOErrorHandler(OnLostDisplay); }

}  // namespace platform

// In a page the canvas cannot go away under a running program as an X server can: nothing to watch.
#include "platform/lost_display.h"

namespace platform {

void EndCleanlyWhenTheDisplayIsLost() {}

}  // namespace platform

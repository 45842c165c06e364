// Nothing to watch where there is no X connection that could be lost.
#include "platform/lost_display.h"

namespace platform {

void EndCleanlyWhenTheDisplayIsLost() {}

}  // namespace platform

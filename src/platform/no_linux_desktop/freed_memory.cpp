// No heap that keeps freed blocks: Windows' gives large ones back itself, and the page's memory never
// shrinks.
#include "platform/freed_memory.h"

namespace platform {

void ReturnLargeBlocksWhenFreed() {}

void ReturnFreedMemory() {}

}  // namespace platform

// Memory the program lets go of goes back to the system, so that a picture no longer shown or a size
// the window left stops counting against the machine.
#pragma once

namespace platform {

// Makes every large block (a decoded picture, a frame, a decoder's buffer) come from the system on its
// own and go back to it when freed, instead of staying in the heap for the next one. Call first in main.
void ReturnLargeBlocksWhenFreed();

// Gives the heap's free pages back to the system now, after much was let go of at once.
void ReturnFreedMemory();

}  // namespace platform

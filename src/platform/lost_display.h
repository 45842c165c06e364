// What happens when the X server goes away under the program.
#pragma once

namespace platform {

// From now on a lost connection to the X server ends the program with one line on stderr and status 1,
// through exit(), so that the clean-up registered with atexit still removes the game's files. (Xlib
// would otherwise print its own lines and exit all the same; it never lets the program carry on.)
void EndCleanlyWhenTheDisplayIsLost();

}  // namespace platform

// What happens when the X server goes away under the program, or refuses a request.
#pragma once

namespace platform {

// From now on a lost connection to the X server ends the program with one line on stderr and status 1,
// through exit(), so that the clean-up registered with atexit still removes the game's files. (Xlib
// would otherwise print its own lines and exit all the same; it never lets the program carry on.)
// A request refused because the window, drawable or other resource it names is gone (a window closing as
// a message is sent to it) is only noted in the diagnostic log, and the program carries on; any other
// refusal ends it as before.
// Call it before SDL's video starts: SDL keeps the handlers found then, hands on to them, and puts them
// back as its video ends, before the last requests are answered.
void EndCleanlyWhenTheDisplayIsLost();

}  // namespace platform

// Noticing that the game's window was destroyed under it by another program.
#pragma once

struct SDL_Window;

namespace platform {

// From now on, when another program destroys this window, the program is asked to end as a termination
// signal asks it (an SDL_QUIT event): a game nobody can see any more must not play on. Only X lets
// another program do that; elsewhere this does nothing.
void EndWhenTheWindowIsDestroyed(SDL_Window* window);

}  // namespace platform

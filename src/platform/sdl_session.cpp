// Starting and ending SDL once for the whole program.
#include "platform/sdl_session.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {

SdlSession::SdlSession() {
#if SDL_VIDEO_DRIVER_X11
  // Unless the player names a driver, the window goes to the desktop's display: with no Wayland
  // display named that is X, and trying Wayland would only print its complaint. An empty name names
  // none, as SDL takes it; the hint must override it, since a variable that is set outranks a hint.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if ((!driver || !*driver) && (!wayland || !*wayland)) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  }
#endif
  // The game never reads the sound devices' hot-plug events. Left on, the sound system's own thread
  // posts them, and each one posted while the window thread sleeps sends a wake-up message to the
  // window over a second X connection; when the window is destroyed just then, the server's BadWindow
  // answer ends the program through Xlib's default error handler as SDL shuts video down.
  SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
  SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
  SDL_Init(SDL_INIT_EVENTS);
  // Each part starts on its own, so a missing display or sound device leaves the other working.
  video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// SDL_Quit also ends what SDL started behind the scenes (its D-Bus link), whoever else started a part.
SdlSession::~SdlSession() { SDL_Quit(); }

}  // namespace platform

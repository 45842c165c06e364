// Starting and ending SDL once for the whole program.
#include "platform/sdl_session.h"

#include <SDL.h>

namespace platform {

SdlSession::SdlSession() {
  SDL_Init(SDL_INIT_EVENTS);
  // Each part starts on its own, so a missing display or sound device leaves the other working.
  video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// SDL_Quit also ends what SDL started behind the scenes (its D-Bus link), whoever else started a part.
SdlSession::~SdlSession() { SDL_Quit(); }

}  // namespace platform

// Frees SDL's handles with the library's own calls.
#include "platform/sdl_handles.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace platform {

// The handle's static type picks the overload that a unique_ptr runs for a non-null pointer;
// defining them here lets the header only forward-declare the library's types.
void SdlDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
void SdlDeleter::operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
void SdlDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
// A font must be closed before TTF_Quit, so its owner has to go first.
void SdlDeleter::operator()(TTF_Font* font) const { TTF_CloseFont(font); }
void SdlDeleter::operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }

}  // namespace platform

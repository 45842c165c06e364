// Owning pointers for SDL's handles (surfaces, cursors, windows, fonts, game controllers): each frees its
// handle with the library's own call when it goes.
#pragma once

#include <memory>

struct SDL_Surface;
struct SDL_Cursor;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;
typedef struct _SDL_GameController SDL_GameController;

namespace platform {

struct SdlDeleter {
  void operator()(SDL_Surface* surface) const;
  void operator()(SDL_Cursor* cursor) const;
  void operator()(SDL_Window* window) const;
  void operator()(TTF_Font* font) const;
  void operator()(SDL_GameController* controller) const;
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using CursorPtr = std::unique_ptr<SDL_Cursor, SdlDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;
using GameControllerPtr = std::unique_ptr<SDL_GameController, SdlDeleter>;

}  // namespace platform

// Input for the window host's tests: widgets placed by hand and mouse buttons pushed as SDL events.
#pragma once

#include <SDL.h>

#include "forms/widget.h"
#include "forms/window_host.h"

namespace testing_support {

inline void Place(forms::Widget& w, int x, int y, int width, int height) {
  w.Left = x;
  w.Top = y;
  w.Width = width;
  w.Height = height;
}

// Queues a left-button press or release at a point of the host's window; answers whether SDL took it.
inline bool PushMouseButton(const forms::WindowHost& host, Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = host.WindowId();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return SDL_PushEvent(&e) == 1;
}

}  // namespace testing_support

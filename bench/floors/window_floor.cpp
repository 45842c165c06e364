// The floor of the real-window benchmarks: a bare SDL window at the title menu's size, 480 by 392 (or by
// HEIGHT), times SCALE (1 unless given), with one frame, set up as the game's window is (window surface,
// no GL renderer), sleeping on events until it is ended.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct WindowDestroy {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

}  // namespace

int main(int argc, char** argv) {
  const char* title = argc > 1 ? argv[1] : "Brimmock window floor";
  const int scale = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  const int height = argc > 3 ? std::max(1, std::atoi(argv[3])) : 392;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Log("window floor: %s", SDL_GetError());
    return 1;
  }
  int status = 1;
  {
    std::unique_ptr<SDL_Window, WindowDestroy> window(SDL_CreateWindow(
        title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480 * scale, height * scale, SDL_WINDOW_SHOWN));
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window.get()) : nullptr;
    if (surface) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 192, 192, 192));
      SDL_UpdateWindowSurface(window.get());
      // SDL turns SIGTERM into a quit event.
      SDL_Event event;
      while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
          SDL_UpdateWindowSurface(window.get());
        }
      }
      status = 0;
    }
  }
  SDL_Quit();
  return status;
}

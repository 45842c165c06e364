// Starting SDL's video for the window host, refusing a display nobody can see.
#include "forms/video_subsystem.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace forms {

namespace {

// Why no display could be reached, for the one line the player sees.
std::string NoDisplayReason() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wayland || !*wayland)) return "no display to show the window on (DISPLAY is not set)";
  std::string reason = "cannot open the display";
  if (x && *x) reason += std::string(" ") + x;
  if (wayland && *wayland) reason += std::string(x && *x ? " or " : " ") + wayland;
  return reason;
}

}  // namespace

VideoSubsystem::VideoSubsystem() {
  // Frames are copied to the window's own surface: no GL context, far less time and memory under X.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Closing the window is a request to the form, which may refuse; it must not end the program by itself.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The first click on a window that is not focused still counts, as it does on the classic desktop.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SDL takes an empty name for none.
  const char* named = std::getenv("SDL_VIDEODRIVER");
  const bool driverNamed = named && *named;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (!driverNamed) throw std::runtime_error(NoDisplayReason() + " (" + SDL_GetError() + ")");
    throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
  }
  // With no display to reach SDL falls back to drawing off screen: a game nobody can see, playing
  // its music until killed. Only a driver the player named may do that.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && !driverNamed) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(NoDisplayReason());
  }
}

VideoSubsystem::~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

}  // namespace forms

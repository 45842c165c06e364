// Watching X's events for the destruction of the game's window by another client.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/diagnostic_log.h"
#include "platform/window_watch.h"

namespace platform {
namespace {

Window watched = 0;

int OnEvent(void*, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT || !event->syswm.msg || event->syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& x = event->syswm.msg->msg.x11.event;
  if (watched == 0 || x.type != DestroyNotify || x.xdestroywindow.window != watched) return 0;
  watched = 0;
  Diagnose("display: the window was destroyed by another program: the game ends");
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  return 0;
}

}  // namespace

void EndWhenTheWindowIsDestroyed(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watched = info.info.x11.window;
  // SDL hands on X's events only when asked to.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_DelEventWatch(OnEvent, nullptr);
  SDL_AddEventWatch(OnEvent, nullptr);
}

}  // namespace platform

// In a page SDL can only poll for events, a millisecond at a time, which would keep the page busy while
// the game idles. Here the game's thread goes back to the browser until SDL queues an event (a watcher
// wakes it) or the timeout passes, so an idle game costs the page nothing.
#include "platform/event_wait.h"

#include <SDL.h>
#include <emscripten.h>

namespace platform {
namespace {

// JavaScript, which the formatter would break.
// clang-format off
// Hands the thread to the browser until woken, or until timeoutMs has passed when it is not negative.
EM_ASYNC_JS(void, brimmock_sleep_until_event, (int timeoutMs), {
  await new Promise(function(resolve) {
    let timer = 0;
    Module.brimmockWake = function() {
      clearTimeout(timer);
      Module.brimmockWake = null;
      resolve();
    };
    if (timeoutMs >= 0) timer = setTimeout(Module.brimmockWake, timeoutMs);
  });
});

// Runs inside SDL's handler of a page event; the sleeper resumes once that handler has returned.
EM_JS(void, brimmock_wake, (), {
  if (Module.brimmockWake) Module.brimmockWake();
});
// clang-format on

int WakeOnEvent(void*, SDL_Event*) {
  brimmock_wake();
  return 0;
}

}  // namespace

// The page reads no controllers, so there are never devices to watch.
bool WaitForEvent(SDL_Window*, SDL_Event& event, int timeoutMs, const std::vector<int>&) {
  const Uint64 start = SDL_GetTicks64();
  for (;;) {
    if (SDL_PollEvent(&event) == 1) return true;
    int left = -1;
    if (timeoutMs >= 0) {
      const Uint64 passed = SDL_GetTicks64() - start;
      if (passed >= static_cast<Uint64>(timeoutMs)) return false;
      left = timeoutMs - static_cast<int>(passed);
    }
    // SDL forgets its watchers whenever its event system stops, so the watcher is set anew each time.
    SDL_DelEventWatch(&WakeOnEvent, nullptr);
    SDL_AddEventWatch(&WakeOnEvent, nullptr);
    brimmock_sleep_until_event(left);
  }
}

}  // namespace platform

namespace {

// The game has one window; SDL numbers windows from 1. 0 when there is none yet.
Uint32 GameWindowId() {
  for (Uint32 id = 1; id < 64; ++id) {
    if (SDL_GetWindowFromID(id) != nullptr) return id;
  }
  return 0;
}

void PushWindowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  event.window.windowID = GameWindowId();
  if (event.window.windowID != 0) SDL_PushEvent(&event);
}

}  // namespace

// The page's "Close" button: the same request as the close box of a desktop window, which the game may
// refuse (on a play screen it goes back to the title instead).
extern "C" EMSCRIPTEN_KEEPALIVE void brimmock_close_window() { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); }

// The page's viewport or device pixel ratio changed: the game paints again at the factor the page now asks.
extern "C" EMSCRIPTEN_KEEPALIVE void brimmock_refit() { PushWindowEvent(SDL_WINDOWEVENT_EXPOSED); }

// The page's keyboard focus came back into the game by Tab (step 1) or Shift+Tab (step -1): the game's
// focus lands on its first or last control, as that key does in a window that had none focused.
extern "C" EMSCRIPTEN_KEEPALIVE void brimmock_focus_enters(int step) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = GameWindowId();
  key.key.state = SDL_PRESSED;
  key.key.keysym.scancode = SDL_SCANCODE_TAB;
  key.key.keysym.sym = SDLK_TAB;
  key.key.keysym.mod = step < 0 ? KMOD_LSHIFT : KMOD_NONE;
  if (key.key.windowID != 0) SDL_PushEvent(&key);
}

// The page is to play a replay the player opened in place of this game: the game ends as when the desktop
// ends a program, cleaning up on its way out, and the page then starts the replay.
extern "C" EMSCRIPTEN_KEEPALIVE void brimmock_end_program() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

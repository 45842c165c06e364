// On X the window thread sleeps on the X connection itself rather than in SDL's wait. SDL's wait, each
// time an event wakes it, sends a wake-up message to the window over a second connection to the X
// server; one sent as the window closes comes back as a BadWindow error when video shuts down, and
// Xlib's default answer to that ends the program with status 1.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <pthread.h>

#include <vector>

#include "platform/event_wait.h"
#include "platform/exit_signals.h"

namespace platform {
namespace {

Display* XDisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

// Holds the exit signals back while SDL's queue is read, so that one arriving then is not lost before
// the sleep: the sleep lets them in again, and one already waiting ends it at once.
class HeldExitSignals {
 public:
  HeldExitSignals() {
    const sigset_t exits = ExitSignalSet();
    pthread_sigmask(SIG_BLOCK, &exits, &before_);
  }
  ~HeldExitSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  HeldExitSignals(const HeldExitSignals&) = delete;
  HeldExitSignals& operator=(const HeldExitSignals&) = delete;
  const sigset_t& Before() const { return before_; }

 private:
  sigset_t before_;
};

}  // namespace

bool WaitForEvent(SDL_Window* window, SDL_Event& event, int timeoutMs, const std::vector<int>& devices) {
  Display* display = XDisplayOf(window);
  // Elsewhere (Wayland, or SDL's off-screen drivers) SDL's own wait is all there is, and devices are
  // looked at on a timer.
  if (!display) {
    if (!devices.empty() && (timeoutMs < 0 || timeoutMs > DevicePollMs)) timeoutMs = DevicePollMs;
    return timeoutMs < 0 ? SDL_WaitEvent(&event) == 1 : SDL_WaitEventTimeout(&event, timeoutMs) == 1;
  }
  std::vector<pollfd> watched{pollfd{ConnectionNumber(display), POLLIN, 0}};
  for (const int device : devices) watched.push_back(pollfd{device, POLLIN, 0});
  const Uint64 start = SDL_GetTicks64();
  for (;;) {
    const HeldExitSignals held;
    // A signal caught earlier becomes SDL_QUIT here.
    SDL_PumpEvents();
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) return true;
    // What was drawn reaches the server before the sleep, and what the server sent meanwhile is read.
    if (XEventsQueued(display, QueuedAfterFlush) > 0) continue;
    int left = -1;
    if (timeoutMs >= 0) {
      const Uint64 passed = SDL_GetTicks64() - start;
      if (passed >= static_cast<Uint64>(timeoutMs)) return false;
      left = timeoutMs - static_cast<int>(passed);
    }
    const timespec limit{left / 1000, (left % 1000) * 1000000L};
    for (pollfd& one : watched) one.revents = 0;
    // Woken by the server, the timeout or a signal, each of which sends the loop round to pump again; or
    // by a device, which the caller reads.
    ppoll(watched.data(), watched.size(), left < 0 ? nullptr : &limit, &held.Before());
    for (std::size_t i = 1; i < watched.size(); ++i) {
      if (watched[i].revents != 0) return false;
    }
  }
}

}  // namespace platform

// Catching the signals that end a program, and handing them to SDL's event queue.
#include "platform/exit_signals.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

namespace platform {
namespace {

constexpr int kExitSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1};

volatile std::sig_atomic_t requested = 0;
pthread_t mainThread;
// SDL's handler for SIGTERM, when SDL installed one: it makes the next pump send SDL_QUIT.
void (*sdlQuitHandler)(int) = nullptr;

void Install(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Slow calls resume by themselves; the wait for events is woken by SDL's own handling.
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

void OnExitSignal(int sig) {
  if (requested == 0) requested = sig;
  // Only the main thread's wait for events needs waking; the thread ids are read with calls that are
  // safe in a signal handler.
  if (syscall(SYS_gettid) != getpid()) {
    pthread_kill(mainThread, sig);
    return;
  }
  if (sdlQuitHandler) {
    sdlQuitHandler(SIGTERM);
    // SDL's handler puts itself back for SIGTERM; this one stays in charge.
    Install(SIGTERM, OnExitSignal);
  }
}

}  // namespace

ExitSignals::ExitSignals() {
  mainThread = pthread_self();
  sigset_t exits;
  sigemptyset(&exits);
  for (int sig : kExitSignals) sigaddset(&exits, sig);
  // Held back while SDL installs its handler and this one takes over; one that came meanwhile is
  // delivered when they are let through again.
  pthread_sigmask(SIG_BLOCK, &exits, nullptr);
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
    struct sigaction sdl {};
    sigaction(SIGTERM, nullptr, &sdl);
    if (!(sdl.sa_flags & SA_SIGINFO) && sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN) {
      sdlQuitHandler = sdl.sa_handler;
    }
  }
  for (int sig : kExitSignals) Install(sig, OnExitSignal);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  pthread_sigmask(SIG_UNBLOCK, &exits, nullptr);
}

ExitSignals::~ExitSignals() {
  // The handlers stay: a signal during the last of the clean-up only sets the request again.
  if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

int ExitSignals::Requested() { return requested; }

}  // namespace platform

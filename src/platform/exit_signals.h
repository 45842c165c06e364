// The signals that ask a program to end (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1) turned into one
// request that the window's loop reads like a close, so that every way out cleans up.
#pragma once

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <signal.h>
#endif

namespace platform {

// Making one holds the five signals back on the calling thread, and so on every thread started from
// it afterwards, and sets every other signal's handling for the whole run: SIGPIPE and SIGXFSZ ignored, so
// that a closed pipe or a file-size limit makes a write fail instead of ending the program, and a crash
// (SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE, and on Linux SIGTRAP) removing this run's files before it ends the program
// as it would have. Make it first in main, before any library runs or starts a thread. Catch then catches the five for
// the rest of the process's life. Each signal caught also goes to the handler SDL installed for SIGTERM when its events
// started, which turns it into an SDL_QUIT event at the next pump and breaks a wait for events; so Catch comes once
// SDL's events have started. A signal that lands on a thread started later is passed on to the main thread, whose wait
// it must interrupt.
class ExitSignals {
 public:
  ExitSignals();
  ~ExitSignals();
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

  void Catch();

  // The first signal caught, or 0 while none came.
  static int Requested();
};

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// The five signals, for a wait that must not miss one that arrives just before it sleeps.
sigset_t ExitSignalSet();
#endif

// Tells the host that the program is about to end with this status. A page must be told, since a program
// in it has no end that the page would see; a desktop sees the process end by itself.
void AnnounceEnd(int status);

}  // namespace platform

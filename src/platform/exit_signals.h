// The signals that ask a program to end (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1) turned into one
// request that the window's loop reads like a close, so that every way out cleans up.
#pragma once

namespace platform {

// Catches the five signals for the rest of the process's life and ignores SIGPIPE and SIGXFSZ, so that
// a closed pipe or a file-size limit makes a write fail instead of ending the program. Starts SDL's
// event queue first: each signal also reaches SDL's own handler for SIGTERM, which turns it into an
// SDL_QUIT event at the next pump and breaks a wait for events. A signal that lands on another thread
// is passed on to the main thread, whose wait it must interrupt. Call once, first thing in main, on the
// main thread and before any other thread exists.
class ExitSignals {
 public:
  ExitSignals();
  ~ExitSignals();
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

  // The first signal caught, or 0 while none came.
  static int Requested();
};

}  // namespace platform

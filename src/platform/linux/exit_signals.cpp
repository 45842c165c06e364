// Catching the signals that end a program, and handing them to SDL's event queue; the crash signals'
// clean-up; the signals that only report a failed write, ignored.
#include "platform/exit_signals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/linux/crash_stack.h"
#include "platform/private_folder.h"

namespace platform {
namespace {

constexpr int kExitSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1};
// SIGTRAP too: GLib ends the program with it on a fatal error, as when its memory runs out.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE, SIGTRAP};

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

// The run's files go, then the signal does what it would have done: the handler is gone once it runs,
// so the signal raised again (or the fault met again on return) ends the program with that signal.
void OnCrash(int sig) {
  const int savedErrno = errno;
  CleanUpAfterCrash();
  ::raise(sig);
  errno = savedErrno;
}

}  // namespace

sigset_t ExitSignalSet() {
  sigset_t exits;
  sigemptyset(&exits);
  for (int sig : kExitSignals) sigaddset(&exits, sig);
  return exits;
}

ExitSignals::ExitSignals() {
  mainThread = pthread_self();
  // The main thread's for the whole run.
  static const CrashStack mainCrashStack;
  const sigset_t exits = ExitSignalSet();
  // Threads started from now until Catch inherit this and never receive the signals.
  pthread_sigmask(SIG_BLOCK, &exits, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  for (int sig : kCrashSignals) {
    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    // Back to the default before the handler runs, so a second fault in it, or the signal raised again,
    // ends the program; SA_NODEFER lets the raised one arrive at once. On a thread with a crash stack of
    // its own the handler runs there, so a stack that ran out still cleans up.
    action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    sigaction(sig, &action, nullptr);
  }
}

void ExitSignals::Catch() {
  struct sigaction sdl {};
  sigaction(SIGTERM, nullptr, &sdl);
  if (!(sdl.sa_flags & SA_SIGINFO) && sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN &&
      sdl.sa_handler != OnExitSignal) {
    sdlQuitHandler = sdl.sa_handler;
  }
  for (int sig : kExitSignals) Install(sig, OnExitSignal);
  // A signal that came while they were held back is delivered now.
  const sigset_t exits = ExitSignalSet();
  pthread_sigmask(SIG_UNBLOCK, &exits, nullptr);
}

// The handlers stay: a signal during the last of the clean-up only sets the request again.
ExitSignals::~ExitSignals() = default;

int ExitSignals::Requested() { return requested; }

// The process's end speaks for itself.
void AnnounceEnd(int) {}

}  // namespace platform

// The deadline on a desktop's teardown: a thread of its own that ends the process when the time is up.
#include "platform/teardown_deadline.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/diagnostic_log.h"

namespace platform {
namespace {

struct Deadline {
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  std::thread watcher;
};

// Never destroyed: when a library ends the program through exit() (Xlib, as the display goes away), the
// static destructors run with the watcher still waiting on these, and it must outlive them to end the
// process should what comes after them hold it up.
Deadline& TheDeadline() {
  static auto* const deadline = new Deadline;
  return *deadline;
}

}  // namespace

void StartTeardownDeadline(int status, TeardownClock::time_point by) {
  Deadline& d = TheDeadline();
  const std::lock_guard held(d.lock);
  if (d.watcher.joinable() || d.done) return;
  try {
    d.watcher = std::thread([status, by, &d] {
      {
        std::unique_lock waiting(d.lock);
        if (d.finished.wait_until(waiting, by, [&d] { return d.done; })) return;
      }
      Diagnose("end: still taking down at the time the end may take; the process ends without waiting longer");
      // Nothing of the program may run on: the destructors and exit handlers would wait for what is held up.
      std::_Exit(status);
    });
  } catch (const std::system_error&) {
    // Without a thread to watch, the teardown is left to end by itself.
  }
}

void TeardownDone() {
  Deadline& d = TheDeadline();
  {
    const std::lock_guard held(d.lock);
    d.done = true;
  }
  d.finished.notify_all();
  if (d.watcher.joinable()) d.watcher.join();
}

}  // namespace platform

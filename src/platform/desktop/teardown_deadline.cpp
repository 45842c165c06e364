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

std::mutex lock;
std::condition_variable finished;
bool done = false;
std::thread watcher;

}  // namespace

void StartTeardownDeadline(int status, TeardownClock::time_point by) {
  const std::lock_guard held(lock);
  if (watcher.joinable() || done) return;
  try {
    watcher = std::thread([status, by] {
      {
        std::unique_lock waiting(lock);
        if (finished.wait_until(waiting, by, [] { return done; })) return;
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
  {
    const std::lock_guard held(lock);
    done = true;
  }
  finished.notify_all();
  if (watcher.joinable()) watcher.join();
}

}  // namespace platform

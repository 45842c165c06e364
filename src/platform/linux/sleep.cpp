// How the program sleeps on a POSIX system: the thread waits.
#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace platform {

void SystemClock::SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace platform

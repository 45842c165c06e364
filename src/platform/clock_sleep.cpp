// How the game's thread sleeps on a desktop: the operating system suspends it.
#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace platform {

void SystemClock::SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace platform

// The machine's time of day and sleep on Windows.
#include "platform/clock.h"

#include <windows.h>

namespace platform {

float SystemClock::SecondsSinceMidnight() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return static_cast<float>(local.wHour * 3600 + local.wMinute * 60 + local.wSecond + local.wMilliseconds / 1000.0);
}

// Sleep is as fine as the system timer, which SDL sets to 1 ms for as long as it runs.
void SystemClock::SleepMs(int ms) { Sleep(ms > 0 ? static_cast<DWORD>(ms) : 0); }

}  // namespace platform

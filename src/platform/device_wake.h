// A game controller's own device to sleep on, so that an idle controller costs no wake-ups: the window's
// wait ends when the device has something to say, and nothing has to ask it on a timer.
#pragma once

#include <string>

namespace platform {

class DeviceWake {
 public:
  // Opens the device (as the controller library names it) for reading alone, never waiting; where that
  // cannot be done, or the system has no such devices, there is nothing to sleep on.
  explicit DeviceWake(const std::string& path);
  ~DeviceWake();
  DeviceWake(const DeviceWake&) = delete;
  DeviceWake& operator=(const DeviceWake&) = delete;

  // The descriptor to wake on, or -1 when there is none (never opened, or the device went).
  int Descriptor() const { return descriptor_; }
  // Reads away what the device has said to this descriptor, so the next sleep waits for something new;
  // the controller library reads the same news from its own. A device pulled out closes it.
  void Drain();

 private:
  int descriptor_ = -1;
};

}  // namespace platform

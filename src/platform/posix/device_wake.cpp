// The controller's device file opened a second time, read only to learn that it spoke: the input layer
// gives every reader its own copy of each event, so the controller library misses nothing.
#include "platform/device_wake.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

DeviceWake::DeviceWake(const std::string& path) {
  if (!path.empty()) descriptor_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

DeviceWake::~DeviceWake() {
  if (descriptor_ >= 0) close(descriptor_);
}

void DeviceWake::Drain() {
  if (descriptor_ < 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(descriptor_, buffer, sizeof buffer);
    if (got > 0) continue;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // Gone (ENODEV) or ended: a closed descriptor no longer wakes every sleep at once.
    close(descriptor_);
    descriptor_ = -1;
    return;
  }
}

}  // namespace platform

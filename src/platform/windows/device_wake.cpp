// Windows reads its controllers through its own input services, which give no descriptor to sleep on:
// the window's wait asks them on a short timer instead.
#include "platform/device_wake.h"

namespace platform {

DeviceWake::DeviceWake(const std::string&) {}
DeviceWake::~DeviceWake() = default;
void DeviceWake::Drain() {}

}  // namespace platform

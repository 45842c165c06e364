// A desktop window has no page around it to show its controls and the fight's state to a screen reader.
#include "platform/page_controls.h"

namespace platform {

bool HostShowsControls() { return false; }

void ShowControls(const std::vector<PageControl>&) {}

void ShowStatus(const std::string&) {}

std::optional<ControlRequest> TakeControlRequest() { return std::nullopt; }

}  // namespace platform

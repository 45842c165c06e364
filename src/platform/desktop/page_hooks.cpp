// The hooks only the page fills, done once for the desktops: a desktop window chooses its own scale, keeps
// the keyboard focus, which goes round its own controls, and has no page around it to show its controls to
// a screen reader or to show the spoken lines in.
#include "platform/desktop_dpi.h"
#include "platform/page_controls.h"
#include "platform/speech.h"

namespace platform {

std::optional<int> HostDrawingScale() { return std::nullopt; }

bool PassFocusOut(int) { return false; }

bool HostShowsControls() { return false; }

void ShowControls(const std::vector<PageControl>&) {}

void ShowStatus(const std::string&) {}

std::optional<ControlRequest> TakeControlRequest() { return std::nullopt; }

std::unique_ptr<Speech> OpenTranscript() { return nullptr; }

}  // namespace platform

// The messages of the libraries under the sound (GLib's, as FluidSynth's soundfont loader prints them)
// routed into the diagnostic log, so they stay silent unless the log is on.
#pragma once

namespace platform {

// Call at start, before anything of GLib's runs; calls after the first change nothing.
void RouteLibraryLogsIntoDiagnosticLog();

}  // namespace platform

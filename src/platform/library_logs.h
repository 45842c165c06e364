// The messages of the libraries the game loads (SDL's, and on Linux GLib's and ALSA's, as the sound and
// FluidSynth's soundfont loader print them) routed into the diagnostic log, so they stay silent unless
// the log is on and never wait for a standard error that nobody reads.
#pragma once

namespace platform {

// Call at start, before SDL or anything of GLib's runs; calls after the first change nothing.
void RouteLibraryLogsIntoDiagnosticLog();

// The part of the routing that only the host's own libraries need (GLib and ALSA on Linux); called by
// the one above.
void RouteHostLibraryLogsIntoDiagnosticLog();

}  // namespace platform

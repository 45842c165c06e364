// A page sends no signals: closing the tab ends the game at once, and the page's "Close" button reaches
// the window as its close box does. Nothing to catch; the page is told when the program ends, since it
// would not notice by itself.
#include "platform/exit_signals.h"

#include <emscripten.h>

namespace platform {
namespace {

// JavaScript, which the formatter would break.
// clang-format off
EM_JS(void, brimmock_tell_page_game_ended, (int status), {
  if (Module.onGameEnded) Module.onGameEnded(status);
});
// clang-format on

}  // namespace

ExitSignals::ExitSignals() = default;
ExitSignals::~ExitSignals() = default;
void ExitSignals::Catch() {}
int ExitSignals::Requested() { return 0; }

void AnnounceEnd(int status) { brimmock_tell_page_game_ended(status); }

}  // namespace platform

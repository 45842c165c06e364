// The page's say in showing the game: the factor it is drawn at, which the page works out from its viewport
// and device pixel ratio, and the keyboard focus, which the page takes when Tab leaves the game.
#include <emscripten.h>

#include "platform/desktop_dpi.h"

namespace platform {
namespace {

// JavaScript, which the formatter would break.
// clang-format off
// The page's answers, given to the game's module as brimmockScale() and brimmockFocusOut(step).
EM_JS(int, brimmock_page_scale, (), {
  return Module.brimmockScale ? Module.brimmockScale() : 0;
});

EM_JS(int, brimmock_page_takes_focus, (int step), {
  return Module.brimmockFocusOut && Module.brimmockFocusOut(step) ? 1 : 0;
});
// clang-format on

}  // namespace

std::optional<int> HostDrawingScale() {
  const int scale = brimmock_page_scale();
  return scale >= 1 ? std::optional<int>(scale) : std::nullopt;
}

bool PassFocusOut(int step) { return brimmock_page_takes_focus(step) != 0; }

}  // namespace platform

// The page's density is its device pixel ratio, which the page turns into the factor the game is drawn
// at; there are no X resources. The page also takes the keyboard focus when Tab leaves the game.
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

std::optional<float> DesktopFontDpi() { return std::nullopt; }

std::optional<int> HostDrawingScale() {
  const int scale = brimmock_page_scale();
  return scale >= 1 ? std::optional<int>(scale) : std::nullopt;
}

bool PassFocusOut(int step) { return brimmock_page_takes_focus(step) != 0; }

}  // namespace platform

// The page's say in showing the game: the factor it is drawn at, which the page works out from its viewport
// and device pixel ratio; the keyboard focus, which the page takes when Tab leaves the game; and the page's
// own buttons and check boxes over the canvas, which its screen reader reads and presses.
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/desktop_dpi.h"
#include "platform/page_controls.h"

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

// The controls as JSON, for the page's brimmockControls(list).
EM_JS(void, brimmock_page_controls, (const char* json), {
  if (Module.brimmockControls) Module.brimmockControls(JSON.parse(UTF8ToString(json)));
});
// clang-format on

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[(c >> 4) & 0xf];
      out += hex[c & 0xf];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A colour as CSS writes it, "#rrggbb".
std::string CssColor(std::uint32_t rgb) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"#";
  for (int shift = 20; shift >= 0; shift -= 4) out += hex[(rgb >> shift) & 0xf];
  return out + "\"";
}

std::deque<ControlRequest>& Requests() {
  static std::deque<ControlRequest> requests;
  return requests;
}

// The names of the controls the page shows now, in its order: a request names its control by its place
// in them, which the page and the game agree on until the game shows other controls.
std::vector<std::string>& ShownNames() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

std::optional<int> HostDrawingScale() {
  const int scale = brimmock_page_scale();
  return scale >= 1 ? std::optional<int>(scale) : std::nullopt;
}

bool PassFocusOut(int step) { return brimmock_page_takes_focus(step) != 0; }

bool HostShowsControls() { return true; }

void ShowControls(const std::vector<PageControl>& controls) {
  ShownNames().clear();
  for (const PageControl& c : controls) ShownNames().push_back(c.name);
  std::string json = "[";
  for (const PageControl& c : controls) {
    if (json.size() > 1) json += ',';
    const char* role = c.role == PageControl::Role::CheckBox ? "checkbox"
                       : c.role == PageControl::Role::Link   ? "link"
                                                             : "button";
    json += "{\"name\":" + Quoted(c.name) + ",\"label\":" + Quoted(c.label) + ",\"role\":\"" + role +
            "\",\"checked\":" + (c.checked ? "true" : "false") + ",\"enabled\":" + (c.enabled ? "true" : "false") +
            ",\"focused\":" + (c.focused ? "true" : "false") + ",\"key\":" + Quoted(c.key) +
            ",\"x\":" + std::to_string(c.x) + ",\"y\":" + std::to_string(c.y) +
            ",\"width\":" + std::to_string(c.width) + ",\"height\":" + std::to_string(c.height) +
            ",\"color\":" + CssColor(c.foreColor) + ",\"background\":" + CssColor(c.backColor) +
            ",\"underlined\":" + (c.underlined ? "true" : "false") + "}";
  }
  brimmock_page_controls((json + "]").c_str());
}

std::optional<ControlRequest> TakeControlRequest() {
  if (Requests().empty()) return std::nullopt;
  ControlRequest request = std::move(Requests().front());
  Requests().pop_front();
  return request;
}

}  // namespace platform

// The page's screen reader moved to the control at this place of those shown (press 0) or pressed it
// (press 1); an event wakes the game's loop, which takes the request.
extern "C" EMSCRIPTEN_KEEPALIVE void brimmock_control_request(int index, int press) {
  const std::vector<std::string>& names = platform::ShownNames();
  if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return;
  platform::Requests().push_back(platform::ControlRequest{names[static_cast<std::size_t>(index)], press != 0});
  static const Uint32 wake = SDL_RegisterEvents(1);
  if (wake == static_cast<Uint32>(-1)) return;
  SDL_Event event{};
  event.type = wake;
  SDL_PushEvent(&event);
}

// Focus order, the focus rectangle's keys, access keys and the window's own keys (full screen, size,
// closing), turned from SDL's key presses into the same clicks and requests the mouse makes.
#include "forms/keyboard.h"

#include <SDL.h>

#include <algorithm>

#include "forms/offered_controls.h"
#include "forms/widget_geometry.h"
#include "platform/desktop_dpi.h"

namespace forms {

bool Keyboard::PressWidget(Widget* widget) {
  if (!widget || !Reachable(form_, *widget)) return false;
  if (commands_.Press) commands_.Press(*widget);
  return true;
}

bool Keyboard::OfferToForm(Key key, bool ctrl) { return form_.OtherKey && form_.OtherKey(key, ctrl); }

bool Keyboard::MoveFocus(int step) {
  const std::vector<Widget*>& order = form_.TabOrder;
  const int count = static_cast<int>(order.size());
  if (count == 0) return false;
  const auto current = std::find(order.begin(), order.end(), form_.ActiveControl);
  // From no focus, the first step forward lands on the first stop and the first step back on the last.
  int at = current == order.end() ? (step > 0 ? -1 : count) : static_cast<int>(current - order.begin());
  for (int tried = 0; tried < count; ++tried) {
    // Past either end the focus may leave the window for what surrounds it, or else goes round.
    if ((at + step < 0 || at + step >= count) && platform::PassFocusOut(step)) {
      form_.ActiveControl = nullptr;
      form_.FocusRectShown = false;
      if (form_.FocusMoved) form_.FocusMoved();
      return true;
    }
    at = ((at + step) % count + count) % count;
    if (Reachable(form_, *order[at])) {
      form_.ActiveControl = order[at];
      form_.FocusRectShown = true;
      if (form_.FocusMoved) form_.FocusMoved();
      return true;
    }
  }
  return false;
}

bool Keyboard::Press(Key key, bool shift, bool ctrl, bool alt) {
  if (alt && key == Key::Enter) {
    if (commands_.ToggleFullScreen) commands_.ToggleFullScreen();
    return true;
  }
  if (alt) return false;
  if (ctrl) return OfferToForm(key, true);
  switch (key) {
    case Key::Tab:
      return MoveFocus(shift ? -1 : 1);
    case Key::Escape:
      if (commands_.Close) commands_.Close();
      return true;
    case Key::Space:
      return PressWidget(form_.ActiveControl);
    case Key::Enter: {
      // The focused widget takes Enter where it can be reached; otherwise the key's own widget does.
      if (PressWidget(form_.ActiveControl)) return true;
      const auto own = form_.AccessKeys.find(Key::Enter);
      return (own != form_.AccessKeys.end() && PressWidget(own->second)) || OfferToForm(key, false);
    }
    default: {
      const auto own = form_.AccessKeys.find(key);
      return (own != form_.AccessKeys.end() && PressWidget(own->second)) || OfferToForm(key, false);
    }
  }
}

bool Keyboard::Handle(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat != 0) return false;
  const SDL_Keycode code = e.key.keysym.sym;
  const Uint16 mod = e.key.keysym.mod;
  const bool ctrl = (mod & KMOD_CTRL) != 0, alt = (mod & KMOD_ALT) != 0, shift = (mod & KMOD_SHIFT) != 0;
  if (code == SDLK_F11) {
    if (commands_.ToggleFullScreen) commands_.ToggleFullScreen();
    return true;
  }
  if (ctrl && !alt) {
    // Ctrl and the plus key (on the main keys it shares its place with "=") or the minus key.
    const int zoom = code == SDLK_PLUS || code == SDLK_EQUALS || code == SDLK_KP_PLUS ? 1
                     : code == SDLK_MINUS || code == SDLK_KP_MINUS                    ? -1
                                                                                      : 0;
    if (zoom != 0) {
      if (commands_.Zoom) commands_.Zoom(zoom);
      return true;
    }
  }
  Key key = Key::None;
  switch (code) {
    case SDLK_TAB:
      key = Key::Tab;
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      key = Key::Enter;
      break;
    case SDLK_ESCAPE:
      key = Key::Escape;
      break;
    case SDLK_SPACE:
      key = Key::Space;
      break;
    default:
      if ((code >= SDLK_0 && code <= SDLK_9) || (code >= SDLK_a && code <= SDLK_z)) {
        key = CharacterKey(static_cast<char>(code));
      } else if (code >= SDLK_KP_1 && code <= SDLK_KP_9) {
        key = CharacterKey(static_cast<char>('1' + (code - SDLK_KP_1)));
      }
  }
  return key != Key::None && Press(key, shift, ctrl, alt);
}

void Keyboard::Clicked(Widget& widget) {
  const std::vector<Widget*>& order = form_.TabOrder;
  if (std::find(order.begin(), order.end(), &widget) != order.end()) form_.ActiveControl = &widget;
}

bool Keyboard::Request(const platform::ControlRequest& request) {
  Widget* widget = OfferedWidget(form_, request.name);
  if (!widget) return false;
  if (request.press) {
    Clicked(*widget);
    return PressWidget(widget);
  }
  const std::vector<Widget*>& order = form_.TabOrder;
  const bool stop = std::find(order.begin(), order.end(), widget) != order.end();
  // The control the focus is on already: the page moved its own focus to follow the game's.
  if (!stop || widget == form_.ActiveControl || !Reachable(form_, *widget)) return false;
  form_.ActiveControl = widget;
  form_.FocusRectShown = true;
  if (form_.FocusMoved) form_.FocusMoved();
  return true;
}

}  // namespace forms

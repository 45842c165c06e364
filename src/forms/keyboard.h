// The keyboard as the classic toolkit's dialogs have it: a focus that Tab and Shift+Tab move over the
// form's tab stops, Space and Enter that press the focused widget, and access keys that press a widget
// exactly as a click on it would, only where a click could reach it.
#pragma once

#include <functional>

#include "forms/form.h"
#include "platform/page_controls.h"

union SDL_Event;

namespace forms {

// What a key press asks of the window beyond the form's own widgets.
struct KeyboardCommands {
  std::function<void(Widget&)> Press;  // delivers a click to the widget
  std::function<void()> Close;         // the close button's request
  std::function<void()> ToggleFullScreen;
  std::function<void(int)> Zoom;  // +1 larger, -1 smaller
};

class Keyboard {
 public:
  Keyboard(Form& form, KeyboardCommands commands) : form_(form), commands_(std::move(commands)) {}

  // One press of a key: Shift moves the focus backwards, Ctrl and Alt change what a key means.
  // Answers whether the form must be painted afresh.
  bool Press(Key key, bool shift, bool ctrl, bool alt);
  // A key press from SDL's keyboard. A key held down is one press: its repeats, like releases, do nothing.
  bool Handle(const SDL_Event& e);
  // A click moves the focus to the widget clicked, when it is one of the tab stops.
  void Clicked(Widget& widget);
  // A screen reader beside the window (a page's own controls over its canvas) moved to a control, which
  // takes the focus when it is a tab stop, or pressed one, as a click on it would. Answers whether the
  // form must be painted afresh.
  bool Request(const platform::ControlRequest& request);

 private:
  bool MoveFocus(int step);
  bool PressWidget(Widget* widget);
  // A key that no widget took goes to the form's own listener.
  bool OfferToForm(Key key, bool ctrl);

  Form& form_;
  KeyboardCommands commands_;
};

}  // namespace forms

// The real window on the desktop for one form: shows its frames, follows its height, delivers clicks
// and the keyboard's and game controllers' presses, shows each widget's cursor and runs the event loop
// until the form has closed. On a dense screen it draws the form at a whole multiple of its size; it
// can fill the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/display_mode.h"
#include "forms/event_loop.h"
#include "forms/fonts.h"
#include "forms/form.h"

namespace forms {

// What the program tells the toolkit about the window it wants.
struct HostSettings {
  // Where the window's text finds its font faces.
  FaceFinder faces;
  // The player's scale setting, as ChooseWindowScale reads it; empty leaves it to the display.
  std::string scale;
};

class WindowHost {
 public:
  // Creates the window, 480 pixels wide at the form's client height times the scale that
  // ChooseWindowScale (window_placement.h) picks for the first display, still hidden, and makes the loop's Refresh
  // paint it and its DoEvents take the window's pending input. The form's client size now is its design size, from
  // which the factors are worked out. Throws std::runtime_error when there is no display to open a window on.
  WindowHost(Form& form, EventLoop& loop, HostSettings settings);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Shows the window, centred on the screen the first time, and paints it.
  void Show();
  // Shows the window, unless it is shown already, and runs the loop until the form has closed or the loop quits. It
  // sleeps until the next input or the next timer tick, and paints after each round that may have changed what the
  // form shows: input, or a tick that did not say it changed nothing.
  void Run();
  // The window system's number for the window, as its input events carry it.
  std::uint32_t WindowId() const;
  // How many window pixels show one pixel of the form, each way; clicks and the pointer are mapped back.
  int Scale() const;
  // How many times pixels went to the window: a paint that would change none sends none.
  int FramesPresented() const;
  // How many times the form was drawn, whole or for one widget, to be compared with the window or sent.
  int FramesDrawn() const;
  // Where the form lies in the window as last painted.
  Placement FormPlacement() const;
  // Switches between the window and the full screen (F11, Alt+Enter); answers whether it is full screen.
  bool ToggleFullScreen();
  bool FullScreen() const;
  // Makes the window one factor larger (+1) or smaller (-1), as Ctrl+plus and Ctrl+minus do.
  void Zoom(int step);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace forms

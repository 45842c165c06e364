// The real window on the desktop for one form: shows its frames, follows its height, delivers clicks,
// shows each widget's cursor and runs the event loop until the form has closed.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/event_loop.h"
#include "forms/form.h"

namespace forms {

// The cursor the pointer shows at this point of the form: that of the front-most widget there when it
// asks for its own; nullptr for the ordinary arrow.
std::shared_ptr<const CursorImage> CursorImageAt(const Form& form, int x, int y);

class WindowHost {
 public:
  // Creates the window, 480 pixels wide at the form's client height, still hidden, and makes the
  // loop's Refresh paint it and its DoEvents take the window's pending input. Throws
  // std::runtime_error when there is no display to open a window on.
  WindowHost(Form& form, EventLoop& loop);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Shows the window, centred on the screen the first time, and paints it.
  void Show();
  // Shows the window and runs the loop until the form has closed or the loop quits. It sleeps until
  // the next input or the next timer tick, and paints after each round that ran something.
  void Run();
  // The window system's number for the window, as its input events carry it.
  std::uint32_t WindowId() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace forms

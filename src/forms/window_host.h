// The real window on the desktop for one form: shows its frames, follows its height, delivers clicks,
// shows each widget's cursor and runs the event loop until the form has closed. On a dense screen it
// shows the form enlarged by a whole factor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/event_loop.h"
#include "forms/fonts.h"
#include "forms/form.h"

namespace forms {

// The cursor the pointer shows at this point of the form: that of the front-most widget there when it
// asks for its own; nullptr for the ordinary arrow.
std::shared_ptr<const CursorImage> CursorImageAt(const Form& form, int x, int y);

struct PixelSize {
  int Width = 0;
  int Height = 0;
};

// How many window pixels show one pixel of the form, each way. The player's setting ("1", "2" or "3")
// wins; any other text, or none, leaves it to the display: 1 up to 144
// dots per inch (or when unknown), above that its dots per inch over 96 rounded, 2 or 3, and never so
// large that the window at its outer design size no longer fits the usable screen (0 by 0 when unknown).
int ChooseWindowScale(const char* setting, float dpi, PixelSize outerDesign, PixelSize usableScreen);

// A cursor drawing enlarged by a whole factor, bit-packed as SDL_CreateCursor takes it: Size by Size
// pixels, each source pixel a Scale by Scale block, the hot spot on the block of the source's.
struct ScaledCursor {
  int Size = 32;
  std::vector<std::uint8_t> Data, Mask;
  int HotX = 0, HotY = 0;
};
ScaledCursor ScaleCursor(const CursorImage& image, int scale);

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
  // ChooseWindowScale picks for the first display, still hidden, and makes the loop's Refresh paint it
  // and its DoEvents take the window's pending input. Throws std::runtime_error when there is no
  // display to open a window on.
  WindowHost(Form& form, EventLoop& loop, HostSettings settings);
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
  // How many window pixels show one pixel of the form, each way; clicks and the pointer are mapped back.
  int Scale() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace forms

// The pointer's look over the window: each widget's own cursor drawn at the window's scale, the arrow
// elsewhere.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "forms/form.h"
#include "platform/sdl_handles.h"

struct SDL_Cursor;

namespace forms {

// The cursor the pointer shows at this point of the form: that of the front-most widget there when it
// asks for its own; nullptr for the ordinary arrow.
std::shared_ptr<const CursorImage> CursorImageAt(const Form& form, int x, int y);

// A cursor drawing enlarged by a whole factor (1 to 3), bit-packed as SDL_CreateCursor takes it: Size by
// Size pixels, enlarged as pixel art is, so that its slanted edges stay smooth; the hot spot on the top
// left of the source's enlarged pixel.
struct ScaledCursor {
  int Size = 32;
  std::vector<std::uint8_t> Data, Mask;
  int HotX = 0, HotY = 0;
};
ScaledCursor ScaleCursor(const CursorImage& image, int scale);

// The cursors one window shows, made once per drawing and scale. Made and let go while SDL's video runs.
class WindowCursors {
 public:
  WindowCursors();
  WindowCursors(const WindowCursors&) = delete;
  WindowCursors& operator=(const WindowCursors&) = delete;

  // Shows the cursor of the widget under this point of the form (in design pixels), drawn at the
  // window's scale; a cursor already showing is not set again.
  void ShowAt(const Form& form, int x, int y, int scale);

 private:
  SDL_Cursor* CursorFor(const std::shared_ptr<const CursorImage>& image, int scale);

  platform::CursorPtr arrow_;
  std::map<std::shared_ptr<const CursorImage>, platform::CursorPtr> cursors_;
  int cursorsScale_ = 0;
  SDL_Cursor* shown_ = nullptr;
};

}  // namespace forms

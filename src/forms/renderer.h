// Draws a whole form, back to front, into a picture: the same code makes the window's frames and the
// snapshots of the tests, with no display.
#pragma once

#include <memory>

#include "forms/fonts.h"
#include "forms/form.h"
#include "forms/picture.h"

struct SDL_Surface;
struct SDL_Rect;

namespace forms {

// The desktop's 3-D edge colours that go with SystemColors::ButtonFace.
namespace EdgeColors {
inline constexpr Color Highlight{255, 255, 255};
inline constexpr Color Light{212, 208, 200};
inline constexpr Color Shadow{128, 128, 128};
inline constexpr Color DarkShadow{64, 64, 64};
}  // namespace EdgeColors

class Renderer {
 public:
  explicit Renderer(const FontCache& fonts);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the form's client area onto a surface of four bytes a pixel with its top left at (x, y), each
  // design pixel as a scale by scale square: text from the fonts at that size, pictures from their larger
  // sources, lines and edges by whole pixels. What lies outside the surface, or outside `only` (in the
  // target's pixels) when given, is left as it was. After a whole frame the pictures it did not show
  // hold no decoded pixels, the lines of text it did not draw are not kept, and a new scale lets go of
  // everything made for the old one.
  // `targetHoldsLastDrawing` tells that nothing but this renderer has drawn on the target since its last
  // drawing there: a picture box's picture that the target still shows is then left in place and drawn
  // around, so that frames that change what lies over it need it neither drawn nor decoded.
  void Draw(const Form& form, SDL_Surface& target, int scale = 1, int x = 0, int y = 0, const SDL_Rect* only = nullptr,
            bool targetHoldsLastDrawing = false);
  // Lets go of the decoded pixels of every picture and the rendered lines of text it holds for drawing;
  // the next frame makes them again, to the same pixels.
  void ReleaseDrawingCaches();
  // The form's client area (480 by its client height, times the scale) as a picture.
  ImageData Render(const Form& form, int scale = 1);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace forms

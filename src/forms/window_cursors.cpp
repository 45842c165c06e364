// Cursors for the real window: the widgets' drawings enlarged as pixel art to the window's scale, and
// the one the pointer shows.
#include "forms/window_cursors.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace forms {

namespace {

// A cursor pixel's kind: its data bit and its mask bit, as one number from 0 to 3.
using CursorPixels = std::vector<std::uint8_t>;

CursorPixels Unpack(const CursorImage& image) {
  CursorPixels pixels(32 * 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int byte = y * 4 + x / 8, bit = 7 - x % 8;
      pixels[y * 32 + x] =
          static_cast<std::uint8_t>(((image.Data[byte] >> bit) & 1) << 1 | ((image.Mask[byte] >> bit) & 1));
    }
  }
  return pixels;
}

// Enlarges a drawing of distinct kinds of pixels the way pixel art is enlarged (Scale2x and Scale3x):
// each pixel becomes a block of its own kind, except where two of its neighbours that meet at a corner of
// the block agree, and differ from the others, which continues their edge through that corner. Straight
// edges stay straight and a staircase becomes a diagonal, with no kind of pixel that was not there.
CursorPixels Enlarge(const CursorPixels& from, int size, int scale) {
  if (scale < 2) return from;
  const int out = size * scale;
  CursorPixels to(static_cast<std::size_t>(out) * out);
  // Neighbours beyond the edge are the pixel itself.
  const auto at = [&](int x, int y) { return from[std::clamp(y, 0, size - 1) * size + std::clamp(x, 0, size - 1)]; };
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::uint8_t a = at(x - 1, y - 1), b = at(x, y - 1), c = at(x + 1, y - 1);
      const std::uint8_t d = at(x - 1, y), e = at(x, y), f = at(x + 1, y);
      const std::uint8_t g = at(x - 1, y + 1), h = at(x, y + 1), i = at(x + 1, y + 1);
      std::uint8_t block[9];
      if (scale == 2) {
        block[0] = d == b && b != f && d != h ? d : e;
        block[1] = b == f && b != d && f != h ? f : e;
        block[2] = d == h && d != b && h != f ? d : e;
        block[3] = h == f && d != h && b != f ? f : e;
      } else {
        const bool db = d == b && d != h && b != f, bf = b == f && b != d && f != h;
        const bool dh = d == h && d != b && h != f, hf = h == f && d != h && b != f;
        block[0] = db ? d : e;
        block[1] = (db && e != c) || (bf && e != a) ? b : e;
        block[2] = bf ? f : e;
        block[3] = (db && e != g) || (dh && e != a) ? d : e;
        block[4] = e;
        block[5] = (bf && e != i) || (hf && e != c) ? f : e;
        block[6] = dh ? d : e;
        block[7] = (dh && e != i) || (hf && e != g) ? h : e;
        block[8] = hf ? f : e;
      }
      for (int by = 0; by < scale; ++by) {
        for (int bx = 0; bx < scale; ++bx) to[(y * scale + by) * out + x * scale + bx] = block[by * scale + bx];
      }
    }
  }
  return to;
}

}  // namespace

ScaledCursor ScaleCursor(const CursorImage& image, int scale) {
  scale = std::clamp(scale, 1, 3);
  ScaledCursor out;
  out.Size = 32 * scale;
  const CursorPixels pixels = Enlarge(Unpack(image), 32, scale);
  const int rowBytes = out.Size / 8;
  out.Data.assign(static_cast<std::size_t>(rowBytes) * out.Size, 0);
  out.Mask.assign(out.Data.size(), 0);
  for (int y = 0; y < out.Size; ++y) {
    for (int x = 0; x < out.Size; ++x) {
      const std::uint8_t kind = pixels[static_cast<std::size_t>(y) * out.Size + x];
      const std::size_t to = static_cast<std::size_t>(y) * rowBytes + x / 8;
      const auto toBit = static_cast<std::uint8_t>(0x80u >> (x % 8));
      if (kind & 2) out.Data[to] |= toBit;
      if (kind & 1) out.Mask[to] |= toBit;
    }
  }
  // The block's top-left pixel, so that the point clicked maps back to the source's hot spot.
  out.HotX = image.HotX * scale;
  out.HotY = image.HotY * scale;
  return out;
}

std::shared_ptr<const CursorImage> CursorImageAt(const Form& form, int x, int y) {
  const Widget* over = form.WidgetAt(x, y);
  if (over && over->Pointer == MousePointer::Custom) return over->MouseIcon;
  return nullptr;
}

WindowCursors::WindowCursors() : arrow_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)) {}

SDL_Cursor* WindowCursors::CursorFor(const std::shared_ptr<const CursorImage>& image, int scale) {
  if (cursorsScale_ != scale) {
    // The cursors in use are let go only after the arrow has taken their place.
    if (arrow_) SDL_SetCursor(arrow_.get());
    shown_ = arrow_.get();
    cursors_.clear();
    cursorsScale_ = scale;
  }
  auto found = cursors_.find(image);
  if (found != cursors_.end()) return found->second.get();
  // Drawn at the window's scale, so that the pointer keeps its size against the enlarged form.
  const ScaledCursor big = ScaleCursor(*image, scale);
  platform::CursorPtr made(SDL_CreateCursor(big.Data.data(), big.Mask.data(), big.Size, big.Size, big.HotX, big.HotY));
  return cursors_.emplace(image, std::move(made)).first->second.get();
}

void WindowCursors::ShowAt(const Form& form, int x, int y, int scale) {
  SDL_Cursor* wanted = arrow_ ? arrow_.get() : SDL_GetDefaultCursor();
  if (const auto image = CursorImageAt(form, x, y)) {
    if (SDL_Cursor* custom = CursorFor(image, scale)) wanted = custom;
  }
  if (wanted && wanted != shown_) {
    SDL_SetCursor(wanted);
    shown_ = wanted;
  }
}

}  // namespace forms

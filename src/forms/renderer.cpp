// Paints forms the way the classic desktop toolkit does: back to front, children clipped to their
// container, 3-D buttons and check boxes that push in, and smoothed text. A larger window is drawn at
// its own size, not enlarged afterwards: the fonts at that size, the pictures from larger sources.
#include "forms/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <vector>

#include "platform/freed_memory.h"
#include "platform/sdl_handles.h"

namespace forms {

namespace {

using platform::SurfacePtr;

// Rendered lines are kept between frames: most captions stay the same from one frame to the next.
constexpr std::size_t TextCacheLimit = 512;

// The checked box's tick, 7 by 7 pixels, drawn 3 pixels inside the 13 by 13 box.
// The check mark: a stroke three pixels high in each of its seven columns, whose top falls two rows
// and climbs four, as the desktop draws it; a larger window draws the same stroke at its own pixels.
constexpr int TickTops[7] = {2, 3, 4, 3, 2, 1, 0};
constexpr int TickStroke = 3;
constexpr int CheckSize = 13;
// Where a check box's caption starts, right of its box.
constexpr int CheckCaptionLeft = 17;

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  if (!SDL_IntersectRect(&a, &b, &out)) return SDL_Rect{0, 0, 0, 0};
  return out;
}

// A picture's pixels seen as a surface, without copying them.
SurfacePtr WrapPicture(const ImageData& image) {
  if (image.Width <= 0 || image.Height <= 0 ||
      image.Pixels.size() < static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height)) {
    return nullptr;
  }
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.Pixels.data()), image.Width,
                                                       image.Height, 32, image.Width * 4, SDL_PIXELFORMAT_RGB888));
}

// Only the source drawn at the window's scale stays decoded: those of a size the window had before go,
// and all of them when `used` is none of them.
void KeepOnly(const ImageData& image, const LargerSource* used) {
  for (const LargerSource& larger : image.Larger) {
    if (&larger != used) larger.Release();
  }
}

// The picture's pixels at a whole multiple of its size: a larger source of exactly that size when it has
// one, else the largest it has (or itself), smoothly scaled into a new surface.
SurfacePtr PictureAtScale(const ImageData& image, int scale) {
  for (const LargerSource& larger : image.Larger) {
    if (larger.Factor() != scale) continue;
    if (const ImageData* exact = larger.Get(image)) {
      KeepOnly(image, &larger);
      return WrapPicture(*exact);
    }
  }
  if (scale == 1) {
    KeepOnly(image, nullptr);
    return WrapPicture(image);
  }
  const ImageData* best = &image;
  // Only the largest source is decoded for a scale that has none of its own.
  const LargerSource* largest = nullptr;
  for (const LargerSource& larger : image.Larger) {
    if (!largest || larger.Factor() > largest->Factor()) largest = &larger;
  }
  KeepOnly(image, largest);
  if (largest) {
    if (const ImageData* found = largest->Get(image)) best = found;
  }
  SurfacePtr source = WrapPicture(*best);
  SurfacePtr scaled(
      SDL_CreateRGBSurfaceWithFormat(0, image.Width * scale, image.Height * scale, 32, SDL_PIXELFORMAT_RGB888));
  if (!source || !scaled || SDL_SoftStretchLinear(source.get(), nullptr, scaled.get(), nullptr) != 0) {
    // Without smoothing the picture is still better shown in blocks than not at all.
    if (source && scaled) SDL_BlitScaled(source.get(), nullptr, scaled.get(), nullptr);
  }
  return scaled;
}

// Greedy word wrap within the width; a word wider than the width keeps a line of its own.
std::vector<std::string> WrapLine(std::string_view line, int width, const FontCache& fonts, const Font& font) {
  std::vector<std::string> out;
  std::string current;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t start = i;
    while (i < line.size() && line[i] == ' ') ++i;
    while (i < line.size() && line[i] != ' ') ++i;
    const std::string_view word = line.substr(start, i - start);
    std::string candidate = current + std::string(word);
    if (!current.empty() && fonts.LineWidth(candidate, font) > width) {
      out.push_back(current);
      const std::size_t firstChar = word.find_first_not_of(' ');
      candidate = firstChar == std::string_view::npos ? std::string() : std::string(word.substr(firstChar));
    }
    current = std::move(candidate);
  }
  out.push_back(current);
  return out;
}

}  // namespace

struct Renderer::Impl {
  explicit Impl(const FontCache& f) : fonts(f) {}

  const FontCache& fonts;
  const Form* form = nullptr;
  SDL_Surface* target = nullptr;
  int s = 1;           // target pixels for each design pixel
  int ox = 0, oy = 0;  // the form's top left on the target
  SDL_Rect clip{};     // on the target
  // Each rendered line with the number of the drawing that last used it.
  struct RenderedLine {
    SurfacePtr surface;
    unsigned drawing = 0;
  };
  std::map<std::string, RenderedLine> texts;
  unsigned drawing = 0;
  // Pictures at the scale they were last drawn at; an entry whose picture has gone is made again.
  struct ScaledPicture {
    std::weak_ptr<const ImageData> source;
    SurfacePtr surface;
  };
  std::map<const ImageData*, ScaledPicture> pictures;
  int picturesScale = 1;
  // The pictures this frame has drawn so far.
  std::vector<const ImageData*> drawnPictures;
  // The picture box whose picture the passes drawing around it leave as the target holds it.
  const PictureBox* keptBox = nullptr;

  // The largest picture a frame shows in a picture box, with what is drawn over it.
  struct PictureUnder {
    const PictureBox* box = nullptr;
    Picture picture;
    SDL_Rect shown{};  // where its pixels show on the target
    // Each widget drawn over it, as much as it touches of `shown`; a picture box counts whole, with what it holds.
    std::vector<SDL_Rect> covers;
    // Whether every one of them paints each pixel it touches, whatever lay there before.
    bool coversFill = true;
  };
  // What the target holds of that picture since the last drawing on it: its pixels wherever none of
  // `covers` lies, so long as the target is the same one at the same place and scale.
  struct HeldPicture {
    bool valid = false;
    const SDL_Surface* target = nullptr;
    int w = 0, h = 0, s = 0, ox = 0, oy = 0;
    const PictureBox* box = nullptr;
    std::weak_ptr<const ImageData> picture;
    SDL_Rect shown{};
    std::vector<SDL_Rect> covers;
  } held;

  Uint32 Map(Color c) const { return SDL_MapRGB(target->format, c.R, c.G, c.B); }

  // A rectangle in design pixels of the form as it lies on the target.
  SDL_Rect OnTarget(int x, int y, int w, int h) const { return SDL_Rect{ox + x * s, oy + y * s, w * s, h * s}; }

  void Fill(int x, int y, int w, int h, Color color) {
    if (w <= 0 || h <= 0) return;
    FillOnTarget(OnTarget(x, y, w, h), color);
  }

  // Fills a rectangle given in the target's own pixels.
  void FillOnTarget(const SDL_Rect& area, Color color) {
    const SDL_Rect r = Intersect(area, clip);
    if (r.w > 0 && r.h > 0) SDL_FillRect(target, &r, Map(color));
  }

  // Copies a surface to a point of the target, within a rectangle of the target.
  void Blit(SDL_Surface* source, int tx, int ty, const SDL_Rect& within) {
    const SDL_Rect visible = Intersect(clip, within);
    if (!source || visible.w <= 0 || visible.h <= 0) return;
    SDL_SetClipRect(target, &visible);
    SDL_Rect at{tx, ty, source->w, source->h};
    SDL_BlitSurface(source, nullptr, target, &at);
    SDL_SetClipRect(target, nullptr);
  }

  SDL_Surface* PictureSurface(const Picture& picture) {
    drawnPictures.push_back(picture.get());
    ScaledPicture& entry = pictures[picture.get()];
    if (!entry.surface || entry.source.expired() || entry.source.lock() != picture) {
      entry.source = picture;
      entry.surface = PictureAtScale(*picture, s);
    }
    return entry.surface.get();
  }

  void BlitPicture(const Picture& picture, int x, int y, const SDL_Rect& within) {
    if (!picture) return;
    Blit(PictureSurface(picture), ox + x * s, oy + y * s, within);
  }

  // Lets go of every picture held for drawing, at every size, whose picture the frame did not draw: a
  // picture no longer shown, or hidden behind another, keeps no pixels.
  void ReleaseWhatWasNotDrawn() {
    bool released = false;
    std::sort(drawnPictures.begin(), drawnPictures.end());
    for (auto it = pictures.begin(); it != pictures.end();) {
      if (std::binary_search(drawnPictures.begin(), drawnPictures.end(), it->first)) {
        ++it;
        continue;
      }
      if (const Picture gone = it->second.source.lock()) KeepOnly(*gone, nullptr);
      it = pictures.erase(it);
      released = true;
    }
    if (released) platform::ReturnFreedMemory();
    // So do the lines of text the frame did not draw: at three times the size a message line is 0.4 MB,
    // a block of its own that goes back to the system as it is freed, and a year shows dozens of them.
    std::erase_if(texts, [this](const auto& line) { return line.second.drawing != drawing; });
  }

  void ReleasePictures() {
    for (auto& [image, entry] : pictures) {
      if (const Picture held = entry.source.lock()) KeepOnly(*held, nullptr);
    }
    pictures.clear();
  }

  // A new scale makes every picture, line of text and opened font of the old one useless: they go, so a
  // window zoomed up and back holds what it held before. The design's size stays open for measuring.
  void ChangeScale(int scale) {
    if (scale == picturesScale) return;
    ReleasePictures();
    texts.clear();
    fonts.CloseOtherScales(scale);
    picturesScale = scale;
    platform::ReturnFreedMemory();
  }

  // Whether the widget paints every pixel of its area: a picture box, a button, a check box and an opaque
  // label fill it before anything else.
  static bool FillsItsArea(const Widget& w) {
    switch (w.Kind()) {
      case WidgetKind::PictureBox:
      case WidgetKind::CommandButton:
      case WidgetKind::CheckBox:
        return true;
      case WidgetKind::Label:
        return static_cast<const Label&>(w).BackStyle == BackStyle::Opaque;
      default:
        return false;
    }
  }

  // Whether a widget in front of the first `before` children of the container (front first) hides all of
  // this rectangle of the target.
  bool HiddenByFront(const Container& container, std::size_t before, int cx, int cy, const SDL_Rect& area) const {
    const std::vector<Widget*>& children = container.Children();
    for (std::size_t i = 0; i < before && i < children.size(); ++i) {
      const Widget& w = *children[i];
      if (!w.Visible || !FillsItsArea(w)) continue;
      const SDL_Rect cover = OnTarget(cx + w.Left, cy + w.Top, w.ActualWidth(), w.ActualHeight());
      if (area.x >= cover.x && area.y >= cover.y && area.x + area.w <= cover.x + cover.w &&
          area.y + area.h <= cover.y + cover.h) {
        return true;
      }
    }
    return false;
  }

  // Whether the picture of something lying at (x, y) behind the first `before` children would show at
  // all: a picture wholly hidden is not drawn, nor decoded for it.
  bool PictureShows(const Picture& picture, const Container& container, std::size_t before, int cx, int cy, int x,
                    int y) const {
    if (!picture) return false;
    const SDL_Rect seen = Intersect(clip, OnTarget(x, y, picture->Width, picture->Height));
    return seen.w > 0 && seen.h > 0 && !HiddenByFront(container, before, cx, cy, seen);
  }

  // One line of smoothed text, blended over whatever lies behind it.
  SDL_Surface* TextSurface(std::string_view line, const Font& font, Color fore) {
    if (line.empty()) return nullptr;
    TTF_Font* ttf = fonts.Get(font, s);
    if (!ttf) return nullptr;
    // The opened font stands for its face, size, underline and scale for as long as the cache lives.
    std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(ttf)) + '\x1f' + static_cast<char>(fore.R) +
                      static_cast<char>(fore.G) + static_cast<char>(fore.B) + '\x1f';
    key += line;
    if (auto found = texts.find(key); found != texts.end()) {
      found->second.drawing = drawing;
      return found->second.surface.get();
    }

    const std::string text(line);
    SurfacePtr rendered(TTF_RenderUTF8_Blended(ttf, text.c_str(), SDL_Color{fore.R, fore.G, fore.B, 255}));
    if (texts.size() >= TextCacheLimit) texts.clear();
    return texts.emplace(std::move(key), RenderedLine{std::move(rendered), drawing}).first->second.surface.get();
  }

  // Text with its top left at a point of the target.
  void Text(std::string_view line, const Font& font, Color fore, bool enabled, int tx, int ty, const SDL_Rect& within) {
    if (enabled) {
      Blit(TextSurface(line, font, fore), tx, ty, within);
      return;
    }
    // Greyed text as the desktop draws it: a white copy one pixel down and right, the grey text over it.
    Blit(TextSurface(line, font, EdgeColors::Highlight), tx + s, ty + s, within);
    Blit(TextSurface(line, font, SystemColors::GrayText), tx, ty, within);
  }

  // A two-pixel 3-D edge: the outer and inner top-left colours, then the outer and inner bottom-right ones.
  void Edge(int x, int y, int w, int h, Color outerTopLeft, Color innerTopLeft, Color outerBottomRight,
            Color innerBottomRight) {
    Fill(x, y, w - 1, 1, outerTopLeft);
    Fill(x, y, 1, h - 1, outerTopLeft);
    Fill(x, y + h - 1, w, 1, outerBottomRight);
    Fill(x + w - 1, y, 1, h, outerBottomRight);
    Fill(x + 1, y + 1, w - 3, 1, innerTopLeft);
    Fill(x + 1, y + 1, 1, h - 3, innerTopLeft);
    Fill(x + 1, y + h - 2, w - 2, 1, innerBottomRight);
    Fill(x + w - 2, y + 1, 1, h - 2, innerBottomRight);
  }

  // The check mark with its top-left corner here: each column of the target's own pixels gets the
  // stroke's height at that point of the line through the columns' tops, so it stays one smooth stroke
  // at every size and is exactly the desktop's seven columns at the design's.
  void CheckMark(int x, int y, Color color) {
    const int columns = static_cast<int>(std::size(TickTops));
    const SDL_Rect area =
        OnTarget(x, y, columns, TickStroke + *std::max_element(std::begin(TickTops), std::end(TickTops)));
    for (int tx = 0; tx < area.w; ++tx) {
      // Where this column's middle falls along the design's columns.
      const double along = std::clamp((tx + 0.5) / s - 0.5, 0.0, columns - 1.0);
      const int left = std::min(static_cast<int>(along), columns - 2);
      const double top = TickTops[left] + (TickTops[left + 1] - TickTops[left]) * (along - left);
      const int from = static_cast<int>(std::lround(top * s));
      FillOnTarget(SDL_Rect{area.x + tx, area.y + from, 1, TickStroke * s}, color);
    }
  }

  // The keyboard's dotted focus rectangle: every other pixel of the outline turned to its opposite
  // colour, so it shows on any background. The dots are the target's own pixels, fine at every size.
  void FocusRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || target->format->BytesPerPixel != 4) return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    const SDL_Rect outline = OnTarget(x, y, w, h);
    x = outline.x, y = outline.y, w = outline.w, h = outline.h;
    const auto invert = [this](int px, int py) {
      const SDL_Rect dot = Intersect(SDL_Rect{px, py, 1, 1}, clip);
      if (dot.w <= 0 || dot.h <= 0) return;
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + py * target->pitch)[px] ^= 0x00FFFFFFu;
    };
    // Walking once around the outline keeps the dots evenly spaced round the corners.
    int step = 0;
    for (int i = 0; i < w; ++i, ++step)
      if (step % 2 == 0) invert(x + i, y);
    for (int i = 1; i < h; ++i, ++step)
      if (step % 2 == 0) invert(x + w - 1, y + i);
    for (int i = w - 2; i >= 0 && h > 1; --i, ++step)
      if (step % 2 == 0) invert(x + i, y + h - 1);
    for (int i = h - 2; i >= 1 && w > 1; --i, ++step)
      if (step % 2 == 0) invert(x, y + i);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  }

  bool ShowsFocus(const Widget& w) const { return form->FocusRectShown && form->ActiveControl == &w && w.Enabled; }

  void DrawChildren(const Container& container, int x, int y) {
    const std::vector<Widget*>& children = container.Children();
    for (std::size_t i = children.size(); i-- > 0;) {
      if (children[i]->Visible) DrawWidget(*children[i], x, y, container, i);
    }
  }

  // Draws the container's child number `index` (front first), whose container lies at (cx, cy).
  void DrawWidget(const Widget& w, int cx, int cy, const Container& container, std::size_t index) {
    const int x = cx + w.Left;
    const int y = cy + w.Top;
    switch (w.Kind()) {
      case WidgetKind::Label:
        DrawLabel(static_cast<const Label&>(w), x, y);
        break;
      case WidgetKind::PictureBox:
        DrawPictureBox(static_cast<const PictureBox&>(w), x, y, container, index, cx, cy);
        break;
      case WidgetKind::Shape:
        DrawShape(static_cast<const Shape&>(w), x, y);
        break;
      case WidgetKind::CommandButton:
        DrawButton(static_cast<const CommandButton&>(w), x, y);
        break;
      case WidgetKind::CheckBox:
        DrawCheckBox(static_cast<const CheckBox&>(w), x, y);
        break;
      case WidgetKind::Image:
        DrawImage(static_cast<const Image&>(w), x, y);
        break;
    }
  }

  void DrawPictureBox(const PictureBox& box, int x, int y, const Container& container, std::size_t index, int cx,
                      int cy) {
    const SDL_Rect area = OnTarget(x, y, box.ActualWidth(), box.ActualHeight());
    const SDL_Rect outer = clip;
    clip = Intersect(clip, area);
    if (clip.w > 0 && clip.h > 0) {
      Fill(x, y, box.ActualWidth(), box.ActualHeight(), box.BackColor);
      if (&box != keptBox && PictureShows(box.Picture, container, index, cx, cy, x, y)) {
        BlitPicture(box.Picture, x, y, area);
      }
      DrawChildren(box, x, y);
    }
    clip = outer;
  }

  void DrawImage(const Image& image, int x, int y) {
    if (!image.Picture) return;
    const SDL_Rect area = OnTarget(x, y, image.Width, image.Height);
    if (!image.Stretch) {
      BlitPicture(image.Picture, x, y, area);
      return;
    }
    SDL_Surface* source = PictureSurface(image.Picture);
    const SDL_Rect visible = Intersect(clip, area);
    if (!source || visible.w <= 0 || visible.h <= 0) return;
    SDL_SetClipRect(target, &visible);
    SDL_Rect to = area;
    SDL_BlitScaled(source, nullptr, target, &to);
    SDL_SetClipRect(target, nullptr);
  }

  // A frame of the given thickness just inside the rectangle.
  void Frame(int x, int y, int w, int h, int thickness, Color color) {
    const int b = std::min({thickness, (w + 1) / 2, (h + 1) / 2});
    if (b <= 0) return;
    Fill(x, y, w, b, color);
    Fill(x, y + h - b, w, b, color);
    Fill(x, y, b, h, color);
    Fill(x + w - b, y, b, h, color);
  }

  // A filled rectangle whose border lies inside it, as wide as its border width.
  void DrawShape(const Shape& shape, int x, int y) {
    if (shape.Width <= 0 || shape.Height <= 0) return;
    Fill(x, y, shape.Width, shape.Height, shape.FillColor);
    Frame(x, y, shape.Width, shape.Height, shape.BorderWidth, shape.BorderColor);
  }

  // One line of a label as it is drawn: its text, its top left on the target and what it may cover.
  struct PlacedLine {
    std::string text;
    int left = 0, top = 0;
    SDL_Rect within{};
  };

  // The label's lines where they are drawn, its top left at (x, y) in design pixels.
  std::vector<PlacedLine> PlaceLabelLines(const Label& label, int x, int y) const {
    int cx = x, cy = y, cw = label.ActualWidth(), ch = label.ActualHeight();
    if (label.BorderStyle == BorderStyle::FixedSingle) ++cx, ++cy, cw -= 2, ch -= 2;

    // Lines break where they break at the design's size, so a larger window shows the same lines.
    std::vector<std::string> lines;
    for (std::string_view line : SplitLines(label.Caption)) {
      if (label.WordWrap) {
        for (std::string& wrapped : WrapLine(line, cw, fonts, label.Font)) lines.push_back(std::move(wrapped));
      } else {
        lines.emplace_back(line);
      }
    }
    const SDL_Rect client = OnTarget(cx, cy, cw, ch);
    const int lineHeight = fonts.LineHeight(label.Font);
    // Glyphs at a larger size come out a little wider or taller than the design's glyphs enlarged; that
    // extra may spill past the label, so a larger window cuts off exactly what the design's size does.
    const int extraHeight = std::max(0, fonts.LineHeight(label.Font, s) - lineHeight * s);
    std::vector<PlacedLine> placed;
    int lineTop = cy;
    for (std::string& line : lines) {
      const int width = fonts.LineWidth(line, label.Font, s);
      const int extraWidth = std::max(0, width - fonts.LineWidth(line, label.Font) * s);
      SDL_Rect within{client.x, client.y, client.w + extraWidth, client.h + extraHeight};
      int left = client.x;
      if (label.Alignment == Alignment::Right) {
        left = client.x + client.w - width;
        within.x -= extraWidth;
      }
      if (label.Alignment == Alignment::Center) {
        left = client.x + (client.w - width) / 2;
        within.x -= extraWidth / 2;
      }
      placed.push_back(PlacedLine{std::move(line), left, oy + lineTop * s, within});
      lineTop += lineHeight;
    }
    return placed;
  }

  void DrawLabel(const Label& label, int x, int y) {
    const int cw = label.ActualWidth(), ch = label.ActualHeight();
    if (cw <= 0 || ch <= 0) return;
    if (label.BackStyle == BackStyle::Opaque) Fill(x, y, cw, ch, label.BackColor);
    if (label.BorderStyle == BorderStyle::FixedSingle) Frame(x, y, cw, ch, 1, SystemColors::WindowText);
    for (const PlacedLine& line : PlaceLabelLines(label, x, y)) {
      Text(line.text, label.Font, label.ForeColor, label.Enabled, line.left, line.top, line.within);
    }
    // A label in the tab order (a link) shows the focus around its whole area.
    if (ShowsFocus(label)) FocusRect(x, y, cw, ch);
  }

  // All that drawing the label at (x, y) may touch within `within`: its area, and its text where it
  // spills past it at a larger size.
  SDL_Rect LabelReach(const Label& label, int x, int y, const SDL_Rect& within) {
    SDL_Rect reach = Intersect(within, OnTarget(x, y, label.ActualWidth(), label.ActualHeight()));
    const auto add = [&](SDL_Surface* text, int tx, int ty, const SDL_Rect& lineWithin) {
      if (!text) return;
      const SDL_Rect touched = Intersect(Intersect(within, lineWithin), SDL_Rect{tx, ty, text->w, text->h});
      if (touched.w > 0 && touched.h > 0) SDL_UnionRect(&reach, &touched, &reach);
    };
    for (const PlacedLine& line : PlaceLabelLines(label, x, y)) {
      if (label.Enabled) {
        add(TextSurface(line.text, label.Font, label.ForeColor), line.left, line.top, line.within);
      } else {
        add(TextSurface(line.text, label.Font, EdgeColors::Highlight), line.left + s, line.top + s, line.within);
        add(TextSurface(line.text, label.Font, SystemColors::GrayText), line.left, line.top, line.within);
      }
    }
    return reach;
  }

  // Finds the largest picture shown in a picture box and what is drawn over it, walking the widgets in
  // the order they are drawn; `within` is the container's clip on the target.
  void FindPictureUnder(const Container& container, int cx, int cy, const SDL_Rect& within, bool insideCover,
                        PictureUnder& found) {
    const std::vector<Widget*>& children = container.Children();
    for (std::size_t i = children.size(); i-- > 0;) {
      const Widget& w = *children[i];
      if (!w.Visible) continue;
      const int x = cx + w.Left, y = cy + w.Top;
      const SDL_Rect area = Intersect(within, OnTarget(x, y, w.ActualWidth(), w.ActualHeight()));
      bool covers = false;
      if (found.box && !insideCover) {
        const SDL_Rect reach =
            w.Kind() == WidgetKind::Label ? LabelReach(static_cast<const Label&>(w), x, y, within) : area;
        const SDL_Rect over = Intersect(reach, found.shown);
        if (over.w > 0 && over.h > 0) {
          covers = true;
          found.covers.push_back(over);
          if (!FillsItsArea(w) || !SDL_RectEquals(&reach, &area)) found.coversFill = false;
        }
      }
      if (w.Kind() != WidgetKind::PictureBox) continue;
      const auto& box = static_cast<const PictureBox&>(w);
      if (box.Picture && !insideCover) {
        const SDL_Rect shown = Intersect(area, OnTarget(x, y, box.Picture->Width, box.Picture->Height));
        if (shown.w > 0 && shown.h > 0 && (!found.box || shown.w * shown.h > found.shown.w * found.shown.h)) {
          found = PictureUnder{&box, box.Picture, shown, {}, true};
          covers = false;
        }
      }
      FindPictureUnder(box, x, y, area, insideCover || covers, found);
    }
  }

  // Draws the whole form within `region` of the target, back to front.
  void DrawRegion(const SDL_Rect& region) {
    clip = region;
    SDL_SetClipRect(target, nullptr);
    Fill(0, 0, form->ClientWidth(), std::max(0, form->ClientHeight()), form->BackColor);
    if (PictureShows(form->Picture, *form, form->Children().size(), 0, 0, 0, 0)) {
      BlitPicture(form->Picture, 0, 0, clip);
    }
    DrawChildren(*form, 0, 0);
  }

  bool HeldOnThisTarget() const {
    return held.valid && held.target == target && held.w == target->w && held.h == target->h && held.s == s &&
           held.ox == ox && held.oy == oy;
  }

  // Whether the target still shows the picture wherever nothing now drawn over it lies: then the frame
  // is drawn around it, and over it only where other widgets lie, and the picture need not be decoded.
  bool PictureHeldUnder(const PictureUnder& under) const {
    if (!HeldOnThisTarget() || !under.box || !under.coversFill || held.box != under.box ||
        held.picture.lock() != under.picture || !SDL_RectEquals(&held.shown, &under.shown)) {
      return false;
    }
    return std::all_of(held.covers.begin(), held.covers.end(), [&](const SDL_Rect& old) {
      return std::any_of(under.covers.begin(), under.covers.end(), [&](const SDL_Rect& now) {
        SDL_Rect both{};
        return SDL_IntersectRect(&old, &now, &both) && SDL_RectEquals(&both, &old);
      });
    });
  }

  void DrawFrame(const SDL_Rect* only, bool targetHoldsLastDrawing) {
    const int w = form->ClientWidth(), h = std::max(0, form->ClientHeight());
    const SDL_Rect formArea = Intersect(SDL_Rect{0, 0, target->w, target->h}, OnTarget(0, 0, w, h));
    const SDL_Rect region = only ? Intersect(formArea, *only) : formArea;
    if (!targetHoldsLastDrawing) held.valid = false;

    PictureUnder under;
    FindPictureUnder(*form, 0, 0, formArea, false, under);
    const SDL_Rect kept = Intersect(under.shown, region);
    const bool keep = kept.w > 0 && kept.h > 0 && PictureHeldUnder(under);
    if (keep) {
      // Around the picture, then over it where something lies, with the picture left as it is.
      const SDL_Rect bands[4] = {
          {region.x, region.y, region.w, kept.y - region.y},
          {region.x, kept.y + kept.h, region.w, region.y + region.h - kept.y - kept.h},
          {region.x, kept.y, kept.x - region.x, kept.h},
          {kept.x + kept.w, kept.y, region.x + region.w - kept.x - kept.w, kept.h},
      };
      for (const SDL_Rect& band : bands) {
        if (band.w > 0 && band.h > 0) DrawRegion(band);
      }
      keptBox = under.box;
      for (const SDL_Rect& cover : under.covers) {
        const SDL_Rect over = Intersect(cover, kept);
        if (over.w > 0 && over.h > 0) DrawRegion(over);
      }
      keptBox = nullptr;
    } else {
      DrawRegion(region);
    }
    RememberPictureUnder(under, region, keep);
  }

  // What the target holds of the picture after this drawing.
  void RememberPictureUnder(const PictureUnder& under, const SDL_Rect& region, bool kept) {
    if (!under.box) {
      held.valid = false;
      return;
    }
    SDL_Rect both{};
    const bool drawnWhole = SDL_IntersectRect(&under.shown, &region, &both) && SDL_RectEquals(&both, &under.shown);
    std::vector<SDL_Rect> covers = under.covers;
    if (!kept && !drawnWhole) {
      // Drawn only in part: the rest shows what it showed, which must be the same picture.
      if (!HeldOnThisTarget() || held.box != under.box || held.picture.lock() != under.picture ||
          !SDL_RectEquals(&held.shown, &under.shown)) {
        held.valid = false;
        return;
      }
      for (const SDL_Rect& old : held.covers) {
        const bool known =
            std::any_of(covers.begin(), covers.end(), [&](const SDL_Rect& c) { return SDL_RectEquals(&c, &old); });
        if (!known) covers.push_back(old);
      }
    }
    held = HeldPicture{true,      target,        target->w,   target->h,        s, ox, oy,
                       under.box, under.picture, under.shown, std::move(covers)};
  }

  void DrawButton(const CommandButton& button, int x, int y) {
    const int w = button.Width, h = button.Height;
    if (w <= 0 || h <= 0) return;
    const bool pushed = form->PushedControl == &button && button.Enabled;
    Fill(x, y, w, h, SystemColors::ButtonFace);
    if (pushed) {
      Edge(x, y, w, h, EdgeColors::DarkShadow, EdgeColors::Shadow, EdgeColors::Highlight, EdgeColors::Light);
    } else {
      Edge(x, y, w, h, EdgeColors::Highlight, EdgeColors::Light, EdgeColors::DarkShadow, EdgeColors::Shadow);
    }
    // The caption sinks one pixel down and right with the button.
    const int shift = pushed ? s : 0;
    const SDL_Rect face = OnTarget(x + 2, y + 2, w - 4, h - 4);
    const SDL_Rect box = OnTarget(x, y, w, h);
    const int left = box.x + (box.w - fonts.LineWidth(button.Caption, button.Font, s)) / 2 + shift;
    const int top = box.y + (box.h - fonts.LineHeight(button.Font, s)) / 2 + shift;
    Text(button.Caption, button.Font, SystemColors::ButtonText, button.Enabled, left, top, face);
    if (ShowsFocus(button)) FocusRect(x + 3, y + 3, w - 6, h - 6);
  }

  void DrawCheckBox(const CheckBox& box, int x, int y) {
    const int w = box.Width, h = box.Height;
    if (w <= 0 || h <= 0) return;
    const SDL_Rect area = OnTarget(x, y, w, h);
    const SDL_Rect outer = clip;
    clip = Intersect(clip, area);
    Fill(x, y, w, h, box.BackColor);

    const int bx = x, by = y + (h - CheckSize) / 2;
    Edge(bx, by, CheckSize, CheckSize, EdgeColors::Shadow, EdgeColors::DarkShadow, EdgeColors::Highlight,
         EdgeColors::Light);
    // Held down, the box's well turns the colour of a button's face, as the desktop shows it.
    const bool pushed = form->PushedControl == &box && box.Enabled;
    Fill(bx + 2, by + 2, CheckSize - 4, CheckSize - 4,
         box.Enabled && !pushed ? SystemColors::Window : SystemColors::ButtonFace);
    if (box.Value) CheckMark(bx + 3, by + 3, box.Enabled ? SystemColors::WindowText : SystemColors::GrayText);

    const int lineHeight = fonts.LineHeight(box.Font);
    const int top = (h - lineHeight) / 2;
    Text(box.Caption, box.Font, box.ForeColor, box.Enabled, area.x + CheckCaptionLeft * s,
         area.y + (area.h - fonts.LineHeight(box.Font, s)) / 2, area);
    // The focus rectangle surrounds the caption.
    if (ShowsFocus(box)) {
      const int width = fonts.LineWidth(box.Caption, box.Font);
      FocusRect(x + CheckCaptionLeft - 1, y + std::max(0, top - 1), std::min(width + 2, w - CheckCaptionLeft + 1),
                std::min(lineHeight + 2, h));
    }
    clip = outer;
  }
};

Renderer::Renderer(const FontCache& fonts) : impl_(std::make_unique<Impl>(fonts)) {}
Renderer::~Renderer() = default;

void Renderer::Draw(const Form& form, SDL_Surface& target, int scale, int x, int y, const SDL_Rect* only,
                    bool targetHoldsLastDrawing) {
  Impl& r = *impl_;
  r.form = &form;
  r.target = &target;
  r.s = std::max(1, scale);
  r.ChangeScale(r.s);
  r.ox = x;
  r.oy = y;
  r.drawnPictures.clear();
  ++r.drawing;
  r.DrawFrame(only, targetHoldsLastDrawing);
  // Only a whole frame tells which pictures and lines are no longer shown.
  if (!only) r.ReleaseWhatWasNotDrawn();
  r.target = nullptr;
  r.form = nullptr;
}

void Renderer::ReleaseDrawingCaches() {
  impl_->ReleasePictures();
  impl_->texts.clear();
  platform::ReturnFreedMemory();
}

ImageData Renderer::Render(const Form& form, int scale) {
  scale = std::max(1, scale);
  ImageData image;
  image.Width = std::max(1, form.ClientWidth()) * scale;
  image.Height = std::max(1, form.ClientHeight()) * scale;
  image.Pixels.assign(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height), 0);
  SurfacePtr surface = WrapPicture(image);
  if (surface) Draw(form, *surface, scale);
  // Blending text in may fill the unused top byte; a picture's pixels keep it clear.
  for (std::uint32_t& pixel : image.Pixels) pixel &= 0xFFFFFFu;
  return image;
}

}  // namespace forms

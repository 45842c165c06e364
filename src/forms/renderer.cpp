// Paints forms the way the classic desktop toolkit does: back to front, children clipped to their
// container, 3-D buttons and check boxes, and text in crisp unsmoothed or background-shaded glyphs.
#include "forms/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/sdl_handles.h"

namespace forms {

namespace {

using platform::SurfacePtr;

// Rendered lines are kept between frames: most captions stay the same from one frame to the next.
constexpr std::size_t TextCacheLimit = 512;

// The checked box's tick, 7 by 7 pixels, drawn 3 pixels inside the 13 by 13 box.
constexpr const char* TickRows[7] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};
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
  SDL_Surface* target = nullptr;
  SDL_Rect clip{};
  std::map<std::string, SurfacePtr> texts;

  Uint32 Map(Color c) const { return SDL_MapRGB(target->format, c.R, c.G, c.B); }

  void Fill(int x, int y, int w, int h, Color color) {
    if (w <= 0 || h <= 0) return;
    SDL_Rect r{x, y, w, h};
    r = Intersect(r, clip);
    if (r.w > 0 && r.h > 0) SDL_FillRect(target, &r, Map(color));
  }

  void Blit(SDL_Surface* source, int x, int y, const SDL_Rect& within) {
    const SDL_Rect visible = Intersect(clip, within);
    if (!source || visible.w <= 0 || visible.h <= 0) return;
    SDL_SetClipRect(target, &visible);
    SDL_Rect at{x, y, source->w, source->h};
    SDL_BlitSurface(source, nullptr, target, &at);
    SDL_SetClipRect(target, nullptr);
  }

  void BlitPicture(const Picture& picture, int x, int y, const SDL_Rect& within) {
    if (!picture) return;
    SurfacePtr wrapped = WrapPicture(*picture);
    Blit(wrapped.get(), x, y, within);
  }

  // One line of text: unsmoothed glyphs over whatever lies behind, or glyphs shaded onto a known background.
  SDL_Surface* TextSurface(std::string_view line, const Font& font, Color fore, const Color* back) {
    if (line.empty()) return nullptr;
    TTF_Font* ttf = fonts.Get(font);
    if (!ttf) return nullptr;
    // The opened font stands for its face, size and underline for as long as the cache lives.
    std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(ttf)) + '\x1f' + static_cast<char>(fore.R) +
                      static_cast<char>(fore.G) + static_cast<char>(fore.B);
    key += back ? std::string{'s', static_cast<char>(back->R), static_cast<char>(back->G), static_cast<char>(back->B)}
                : std::string{'t'};
    key += '\x1f';
    key += line;
    if (auto found = texts.find(key); found != texts.end()) return found->second.get();

    const std::string text(line);
    const SDL_Color fg{fore.R, fore.G, fore.B, 255};
    SurfacePtr rendered(back ? TTF_RenderUTF8_Shaded(ttf, text.c_str(), fg, SDL_Color{back->R, back->G, back->B, 255})
                             : TTF_RenderUTF8_Solid(ttf, text.c_str(), fg));
    if (texts.size() >= TextCacheLimit) texts.clear();
    return texts.emplace(std::move(key), std::move(rendered)).first->second.get();
  }

  void Text(std::string_view line, const Font& font, Color fore, const Color* back, int x, int y,
            const SDL_Rect& within) {
    Blit(TextSurface(line, font, fore, back), x, y, within);
  }

  // Greyed text as the desktop draws it: a white copy one pixel down and right, the grey text over it.
  void EtchedText(std::string_view line, const Font& font, int x, int y, const SDL_Rect& within) {
    Text(line, font, EdgeColors::Highlight, nullptr, x + 1, y + 1, within);
    Text(line, font, SystemColors::GrayText, nullptr, x, y, within);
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

  void DrawChildren(const Container& container, int ox, int oy) {
    const std::vector<Widget*>& children = container.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if ((*it)->Visible) DrawWidget(**it, ox, oy);
    }
  }

  void DrawWidget(const Widget& w, int ox, int oy) {
    const int x = ox + w.Left;
    const int y = oy + w.Top;
    switch (w.Kind()) {
      case WidgetKind::Label:
        DrawLabel(static_cast<const Label&>(w), x, y);
        break;
      case WidgetKind::PictureBox:
        DrawPictureBox(static_cast<const PictureBox&>(w), x, y);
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

  void DrawPictureBox(const PictureBox& box, int x, int y) {
    const SDL_Rect area{x, y, box.ActualWidth(), box.ActualHeight()};
    const SDL_Rect outer = clip;
    clip = Intersect(clip, area);
    if (clip.w > 0 && clip.h > 0) {
      Fill(x, y, area.w, area.h, box.BackColor);
      BlitPicture(box.Picture, x, y, area);
      DrawChildren(box, x, y);
    }
    clip = outer;
  }

  void DrawImage(const Image& image, int x, int y) {
    if (!image.Picture) return;
    const SDL_Rect area{x, y, image.Width, image.Height};
    if (!image.Stretch) {
      BlitPicture(image.Picture, x, y, area);
      return;
    }
    SurfacePtr wrapped = WrapPicture(*image.Picture);
    const SDL_Rect visible = Intersect(clip, area);
    if (!wrapped || visible.w <= 0 || visible.h <= 0) return;
    SDL_SetClipRect(target, &visible);
    SDL_Rect to = area;
    SDL_BlitScaled(wrapped.get(), nullptr, target, &to);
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

  void DrawLabel(const Label& label, int x, int y) {
    SDL_Rect client{x, y, label.ActualWidth(), label.ActualHeight()};
    if (client.w <= 0 || client.h <= 0) return;
    if (label.BackStyle == BackStyle::Opaque) Fill(client.x, client.y, client.w, client.h, label.BackColor);
    if (label.BorderStyle == BorderStyle::FixedSingle) {
      Frame(client.x, client.y, client.w, client.h, 1, SystemColors::WindowText);
      client = SDL_Rect{client.x + 1, client.y + 1, client.w - 2, client.h - 2};
    }

    std::vector<std::string> lines;
    for (std::string_view line : SplitLines(label.Caption)) {
      if (label.WordWrap) {
        for (std::string& wrapped : WrapLine(line, client.w, fonts, label.Font)) lines.push_back(std::move(wrapped));
      } else {
        lines.emplace_back(line);
      }
    }
    const int lineHeight = fonts.LineHeight(label.Font);
    const Color* back = label.BackStyle == BackStyle::Opaque ? &label.BackColor : nullptr;
    int lineTop = client.y;
    for (const std::string& line : lines) {
      const int width = fonts.LineWidth(line, label.Font);
      int left = client.x;
      if (label.Alignment == Alignment::Right) left = client.x + client.w - width;
      if (label.Alignment == Alignment::Center) left = client.x + (client.w - width) / 2;
      if (label.Enabled) {
        Text(line, label.Font, label.ForeColor, back, left, lineTop, client);
      } else {
        EtchedText(line, label.Font, left, lineTop, client);
      }
      lineTop += lineHeight;
    }
  }

  void DrawButton(const CommandButton& button, int x, int y) {
    const int w = button.Width, h = button.Height;
    if (w <= 0 || h <= 0) return;
    Fill(x, y, w, h, SystemColors::ButtonFace);
    Edge(x, y, w, h, EdgeColors::Highlight, EdgeColors::Light, EdgeColors::DarkShadow, EdgeColors::Shadow);
    const SDL_Rect face{x + 2, y + 2, w - 4, h - 4};
    const int left = x + (w - fonts.LineWidth(button.Caption, button.Font)) / 2;
    const int top = y + (h - fonts.LineHeight(button.Font)) / 2;
    if (button.Enabled) {
      Text(button.Caption, button.Font, SystemColors::ButtonText, &SystemColors::ButtonFace, left, top, face);
    } else {
      EtchedText(button.Caption, button.Font, left, top, face);
    }
  }

  void DrawCheckBox(const CheckBox& box, int x, int y) {
    const int w = box.Width, h = box.Height;
    if (w <= 0 || h <= 0) return;
    const SDL_Rect area{x, y, w, h};
    const SDL_Rect outer = clip;
    clip = Intersect(clip, area);
    Fill(x, y, w, h, box.BackColor);

    const int bx = x, by = y + (h - CheckSize) / 2;
    Edge(bx, by, CheckSize, CheckSize, EdgeColors::Shadow, EdgeColors::DarkShadow, EdgeColors::Highlight,
         EdgeColors::Light);
    Fill(bx + 2, by + 2, CheckSize - 4, CheckSize - 4, box.Enabled ? SystemColors::Window : SystemColors::ButtonFace);
    if (box.Value != 0) {
      const Color tick = box.Enabled ? SystemColors::WindowText : SystemColors::GrayText;
      for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 7; ++col) {
          if (TickRows[row][col] == '#') Fill(bx + 3 + col, by + 3 + row, 1, 1, tick);
        }
      }
    }

    const int left = x + CheckCaptionLeft;
    const int top = y + (h - fonts.LineHeight(box.Font)) / 2;
    if (box.Enabled) {
      Text(box.Caption, box.Font, box.ForeColor, &box.BackColor, left, top, area);
    } else {
      EtchedText(box.Caption, box.Font, left, top, area);
    }
    clip = outer;
  }
};

Renderer::Renderer(const FontCache& fonts) : impl_(std::make_unique<Impl>(fonts)) {}
Renderer::~Renderer() = default;

void Renderer::Draw(const Form& form, SDL_Surface& target) {
  Impl& r = *impl_;
  r.target = &target;
  r.clip = Intersect(SDL_Rect{0, 0, target.w, target.h},
                     SDL_Rect{0, 0, form.ClientWidth(), std::max(0, form.ClientHeight())});
  SDL_SetClipRect(&target, nullptr);
  r.Fill(0, 0, r.clip.w, r.clip.h, form.BackColor);
  r.BlitPicture(form.Picture, 0, 0, r.clip);
  r.DrawChildren(form, 0, 0);
  r.target = nullptr;
}

ImageData Renderer::Render(const Form& form) {
  ImageData image;
  image.Width = std::max(1, form.ClientWidth());
  image.Height = std::max(1, form.ClientHeight());
  image.Pixels.assign(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height), 0);
  SurfacePtr surface = WrapPicture(image);
  if (surface) Draw(form, *surface);
  return image;
}

bool SavePng(const ImageData& image, const std::string& path) {
  SurfacePtr surface = WrapPicture(image);
  return surface && IMG_SavePNG(surface.get(), path.c_str()) == 0;
}

}  // namespace forms

// Opens the faces the program hands over for the design's fonts, always at 96 dpi, and measures text.
#include "forms/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace forms {

namespace {

// Design sizes are points at 96 dots per inch, whatever the screen reports.
constexpr unsigned DesignDpi = 96;

}  // namespace

std::vector<const FontCache*>& FontCache::LiveCaches() {
  static std::vector<const FontCache*> live;
  return live;
}

int OpenedPointSize(float designPoints) { return std::max(1, static_cast<int>(std::lround(designPoints))); }

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

FontCache::FontCache(FaceFinder faces) : faces_(std::move(faces)) {
  // The library counts its starts, so several caches (or other users) may live side by side.
  ttfStarted_ = TTF_Init() == 0;
  LiveCaches().push_back(this);
  SetTextMeasurer(this);
}

FontCache::~FontCache() {
  std::vector<const FontCache*>& live = LiveCaches();
  std::erase(live, this);
  if (GetTextMeasurer() == this) SetTextMeasurer(live.empty() ? nullptr : live.back());
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
}

TTF_Font* FontCache::Get(const Font& font, int scale) const {
  if (!ttfStarted_ || scale < 1) return nullptr;
  const std::span<const std::uint8_t> face = faces_ ? faces_(font) : std::span<const std::uint8_t>();
  Key key{face.data(), OpenedPointSize(font.Size), font.Underline, scale};
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second.get();

  TTF_Font* opened = nullptr;
  if (!face.empty()) {
    SDL_RWops* source = SDL_RWFromConstMem(face.data(), static_cast<int>(face.size()));
    if (source) {
      const unsigned dpi = DesignDpi * static_cast<unsigned>(scale);
      opened = TTF_OpenFontDPIRW(source, 1, std::get<1>(key), dpi, dpi);
    }
  }
  // A face that will not open is remembered as missing, so it is not read again for every label.
  if (opened) TTF_SetFontStyle(opened, font.Underline ? TTF_STYLE_UNDERLINE : TTF_STYLE_NORMAL);
  return fonts_.emplace(key, platform::FontPtr(opened)).first->second.get();
}

void FontCache::CloseOtherScales(int scale) const {
  std::erase_if(fonts_, [scale](const auto& entry) {
    const int opened = std::get<3>(entry.first);
    return opened != 1 && opened != scale;
  });
}

int FontCache::LineWidth(std::string_view line, const Font& font, int scale) const {
  TTF_Font* ttf = Get(font, scale);
  if (!ttf || line.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(ttf, std::string(line).c_str(), &w, &h) != 0) return 0;
  return w;
}

int FontCache::LineHeight(const Font& font, int scale) const {
  TTF_Font* ttf = Get(font, scale);
  return ttf ? TTF_FontHeight(ttf) : 0;
}

std::pair<int, int> FontCache::Measure(const std::string& text, const Font& font) const {
  const std::vector<std::string_view> lines = SplitLines(text);
  int width = 0;
  for (std::string_view line : lines) width = std::max(width, LineWidth(line, font));
  return {width, LineHeight(font) * static_cast<int>(lines.size())};
}

}  // namespace forms

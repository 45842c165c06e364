// The fonts a window design names, served from the faces the program hands over, and the text
// measurer that gives self-sizing labels their real size.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "forms/widget.h"
#include "platform/sdl_handles.h"

namespace forms {

// The whole point size at which a design size is opened: the nearest, halves up (8.25 -> 8, 9.75 -> 10,
// 13.5 -> 14). The font library takes whole points only; at 96 dpi these are the closest pixel heights.
int OpenedPointSize(float designPoints);

// The face file that draws a font (its name and weight), as the program carries it; empty when it has
// none. The bytes must stay put while the program runs.
using FaceFinder = std::function<std::span<const std::uint8_t>(const Font& font)>;

// The lines of a caption: a carriage return, a line feed or both together start a new line.
std::vector<std::string_view> SplitLines(std::string_view text);

// Opens each font once and keeps it for the life of the cache. While it lives it is the toolkit's
// text measurer, so self-sizing labels take the size their text really has; when several live, the
// newest measures, and the one before it takes over again when it goes.
class FontCache : public TextMeasurer {
 public:
  explicit FontCache(FaceFinder faces);
  ~FontCache() override;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The opened font with its underline, for a window shown at a whole multiple of the design's size
  // (the face at that many times the dots per inch, so text stays sharp); nullptr when its face is
  // missing or cannot be opened.
  TTF_Font* Get(const Font& font, int scale = 1) const;
  // Closes the fonts opened for scales other than this one and the design's own, which measures; a
  // window zoomed back holds no fonts of the sizes it left. Their pointers must no longer be used.
  void CloseOtherScales(int scale) const;
  // Width of the widest line and height of all lines at the design's size; each line is as high as the font.
  std::pair<int, int> Measure(const std::string& text, const Font& font) const override;
  // Width of one line of text in the font, in pixels at that scale.
  int LineWidth(std::string_view line, const Font& font, int scale = 1) const;
  // Height of one line of text in the font, in pixels at that scale.
  int LineHeight(const Font& font, int scale = 1) const;

 private:
  // A face by where its bytes lie, the whole point size, the underline and the scale.
  using Key = std::tuple<const std::uint8_t*, int, bool, int>;
  static std::vector<const FontCache*>& LiveCaches();
  // The cache fills lazily, also while measuring, which the measurer's interface calls a const read.
  mutable std::map<Key, platform::FontPtr> fonts_;
  FaceFinder faces_;
  bool ttfStarted_ = false;
};

}  // namespace forms

// The fonts the window design names, served from the faces built into the program, and the text
// measurer that gives self-sizing labels their real size.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "forms/widget.h"

typedef struct _TTF_Font TTF_Font;

namespace forms {

// The whole point size at which a design size is opened: the nearest, halves up (8.25 -> 8, 9.75 -> 10,
// 13.5 -> 14). The font library takes whole points only; at 96 dpi these are the closest pixel heights.
int OpenedPointSize(float designPoints);

// The built-in face that stands in for a system font: "fonts/Liberation....ttf".
std::string FaceFileFor(const Font& font);

// The lines of a caption: a carriage return, a line feed or both together start a new line.
std::vector<std::string_view> SplitLines(std::string_view text);

// Opens each font once and keeps it for the life of the cache. While it lives it is the toolkit's
// text measurer, so self-sizing labels take the size their text really has; when several live, the
// newest measures, and the one before it takes over again when it goes.
class FontCache : public TextMeasurer {
 public:
  FontCache();
  ~FontCache() override;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The opened font with its underline, for a window shown at a whole multiple of the design's size
  // (the face at that many times the dots per inch, so text stays sharp); nullptr when the built-in
  // face cannot be opened.
  TTF_Font* Get(const Font& font, int scale = 1) const;
  // Width of the widest line and height of all lines at the design's size; each line is as high as the font.
  std::pair<int, int> Measure(const std::string& text, const Font& font) const override;
  // Width of one line of text in the font, in pixels at that scale.
  int LineWidth(std::string_view line, const Font& font, int scale = 1) const;
  // Height of one line of text in the font, in pixels at that scale.
  int LineHeight(const Font& font, int scale = 1) const;

 private:
  struct FontCloser {
    void operator()(TTF_Font* font) const;
  };
  using Key = std::tuple<std::string, int, bool, int>;
  static std::vector<const FontCache*>& LiveCaches();
  // The cache fills lazily, also while measuring, which the measurer's interface calls a const read.
  mutable std::map<Key, std::unique_ptr<TTF_Font, FontCloser>> fonts_;
  bool ttfStarted_ = false;
};

}  // namespace forms

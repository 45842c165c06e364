// Pictures decoded once into pixels, shared by every widget that shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace forms {

struct ImageData {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;  // row by row, 0x00RRGGBB
  // The same picture drawn at a whole multiple of its size, for larger windows; the renderer takes the
  // one that fits its scale and smooths the largest up or down for any other.
  std::vector<std::shared_ptr<const ImageData>> Larger;
};

using Picture = std::shared_ptr<const ImageData>;

// Decodes a JPEG (or any format the image library reads); nullptr when the bytes are no picture.
Picture LoadPicture(std::span<const std::uint8_t> encoded);
// The picture with larger sources of itself beside it; a source that is no whole multiple of its size,
// or none at all, is left out.
Picture WithLargerSources(const Picture& picture, const std::vector<Picture>& larger);

}  // namespace forms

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
};

using Picture = std::shared_ptr<const ImageData>;

// Decodes a JPEG (or any format the image library reads); nullptr when the bytes are no picture.
Picture LoadPicture(std::span<const std::uint8_t> encoded);

}  // namespace forms

// Pictures decoded once into pixels, shared by every widget that shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace forms {

struct ImageData;
using Picture = std::shared_ptr<const ImageData>;

// The same picture drawn at a whole multiple of its size, for larger windows: decoded already, or kept
// encoded until a window of that size first shows it, so a window that never grows never pays for it.
// A source of factor 1 holds the picture's own pixels, for a picture kept encoded until first drawn.
class LargerSource {
 public:
  LargerSource(int factor, Picture decoded) : factor_(factor), decoded_(std::move(decoded)), tried_(true) {}
  LargerSource(int factor, std::span<const std::uint8_t> encoded) : factor_(factor), encoded_(encoded) {}

  int Factor() const { return factor_; }
  // The pixels, decoded at the first call (on the thread that draws); nullptr when the bytes are no
  // picture of exactly Factor() times the size of `base`.
  const ImageData* Get(const ImageData& base) const;
  // Lets the pixels decoded from encoded bytes go, until the next Get decodes them again: a window that
  // shrank back holds no larger picture it no longer shows.
  void Release() const;
  // Whether the pixels are held now.
  bool Held() const { return decoded_ != nullptr; }

 private:
  int factor_;
  std::span<const std::uint8_t> encoded_;  // the program's own embedded bytes, alive for the whole run
  mutable Picture decoded_;
  mutable bool tried_ = false;
};

struct ImageData {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;  // row by row, 0x00RRGGBB
  // Larger renderings of the picture; the renderer takes the one that fits its scale and smooths the
  // largest up or down for any other.
  std::vector<LargerSource> Larger;
};

// Decodes a JPEG (or any format the image library reads); nullptr when the bytes are no picture.
Picture LoadPicture(std::span<const std::uint8_t> encoded);
// The picture with larger sources of itself beside it; a source that is no whole multiple of its size,
// or none at all, is left out.
Picture WithLargerSources(const Picture& picture, const std::vector<Picture>& larger);
// The picture with encoded larger sources, each named with its factor and decoded when first drawn.
Picture WithEncodedLargerSources(const Picture& picture,
                                 const std::vector<std::pair<int, std::span<const std::uint8_t>>>& larger);
// A picture of the given size whose pixels stay encoded until it is first drawn, with its encoded
// larger sources beside it; bytes that decode to another size draw nothing.
Picture PictureDecodedWhenDrawn(int width, int height, std::span<const std::uint8_t> encoded,
                                const std::vector<std::pair<int, std::span<const std::uint8_t>>>& larger);

}  // namespace forms

// Decodes pictures (JPEG and PNG) into plain pixels that the renderer and the tests share, with stb_image:
// the same decoder on every platform, built into the program, so every platform shows the same pixels
// and a start loads no image libraries.
#include "forms/picture.h"

#include <climits>
#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace forms {

Picture LoadPicture(std::span<const std::uint8_t> encoded) {
  if (encoded.empty() || encoded.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
  int width = 0, height = 0, channels = 0;
  // Three channels asked for: a picture with transparency keeps the colours it stores, as the window shows
  // no transparency.
  const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> rgb(
      stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &width, &height, &channels, 3),
      stbi_image_free);
  if (!rgb || width <= 0 || height <= 0) return nullptr;

  auto image = std::make_shared<ImageData>();
  image->Width = width;
  image->Height = height;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  image->Pixels.resize(count);
  const stbi_uc* from = rgb.get();
  for (std::size_t i = 0; i < count; ++i, from += 3) {
    image->Pixels[i] = static_cast<std::uint32_t>(from[0]) << 16 | static_cast<std::uint32_t>(from[1]) << 8 | from[2];
  }
  return image;
}

Picture WithLargerSources(const Picture& picture, const std::vector<Picture>& larger) {
  if (!picture || picture->Width <= 0 || picture->Height <= 0) return picture;
  auto combined = std::make_shared<ImageData>(*picture);
  for (const Picture& source : larger) {
    if (!source || source->Width % picture->Width != 0) continue;
    const int factor = source->Width / picture->Width;
    if (factor > 1 && source->Height == picture->Height * factor) combined->Larger.emplace_back(factor, source);
  }
  return combined;
}

Picture WithEncodedLargerSources(const Picture& picture,
                                 const std::vector<std::pair<int, std::span<const std::uint8_t>>>& larger) {
  if (!picture || picture->Width <= 0 || picture->Height <= 0) return picture;
  auto combined = std::make_shared<ImageData>(*picture);
  for (const auto& [factor, encoded] : larger) {
    if (factor > 1 && !encoded.empty()) combined->Larger.emplace_back(factor, encoded);
  }
  return combined;
}

Picture PictureDecodedWhenDrawn(int width, int height, std::span<const std::uint8_t> encoded,
                                const std::vector<std::pair<int, std::span<const std::uint8_t>>>& larger) {
  if (width <= 0 || height <= 0 || encoded.empty()) return nullptr;
  auto image = std::make_shared<ImageData>();
  image->Width = width;
  image->Height = height;
  image->Larger.emplace_back(1, encoded);
  for (const auto& [factor, bytes] : larger) {
    if (factor > 1 && !bytes.empty()) image->Larger.emplace_back(factor, bytes);
  }
  return image;
}

const ImageData* LargerSource::Get(const ImageData& base) const {
  if (!tried_) {
    tried_ = true;
    decoded_ = LoadPicture(encoded_);
  }
  if (!decoded_ || decoded_->Width != base.Width * factor_ || decoded_->Height != base.Height * factor_) {
    return nullptr;
  }
  return decoded_.get();
}

void LargerSource::Release() const {
  // Pixels handed in decoded have no bytes to come back from.
  if (encoded_.empty()) return;
  decoded_.reset();
  tried_ = false;
}

}  // namespace forms

// Decodes pictures through SDL_image into plain pixels that the renderer and the tests share.
#include "forms/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/sdl_handles.h"

namespace forms {

Picture LoadPicture(std::span<const std::uint8_t> encoded) {
  if (encoded.empty()) return nullptr;
  SDL_RWops* source = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
  if (!source) return nullptr;
  const platform::SurfacePtr decoded(IMG_Load_RW(source, 1));
  if (!decoded) return nullptr;
  const platform::SurfacePtr rgb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGB888, 0));
  if (!rgb) return nullptr;

  auto image = std::make_shared<ImageData>();
  image->Width = rgb->w;
  image->Height = rgb->h;
  image->Pixels.resize(static_cast<std::size_t>(rgb->w) * rgb->h);
  for (int y = 0; y < rgb->h; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch);
    for (int x = 0; x < rgb->w; ++x) image->Pixels[static_cast<std::size_t>(y) * rgb->w + x] = row[x] & 0xFFFFFF;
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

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

}  // namespace forms

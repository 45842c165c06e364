// Encodes a picture's pixels as PNG with stb_image_write and writes the file.
#include "testkit/png_file.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace testkit {

bool SavePng(const forms::ImageData& image, const std::string& path) {
  if (image.Width <= 0 || image.Height <= 0) return false;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.Pixels.size() * 3);
  for (const std::uint32_t pixel : image.Pixels) {
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
    rgb.push_back(static_cast<std::uint8_t>(pixel));
  }
  std::vector<std::uint8_t> png;
  const auto append = [](void* context, void* data, int size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    auto* into = static_cast<std::vector<std::uint8_t>*>(context);
    into->insert(into->end(), bytes, bytes + size);
  };
  if (stbi_write_png_to_func(append, &png, image.Width, image.Height, 3, rgb.data(), image.Width * 3) == 0) {
    return false;
  }
  // The name is taken as UTF-8 on every platform, Windows' wide file names included.
  std::ofstream file(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  file.close();
  return !file.fail();
}

}  // namespace testkit

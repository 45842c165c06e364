// PNG files of rendered pictures, for the snapshot tool and the tests: the game itself never writes one.
#pragma once

#include <string>

#include "forms/picture.h"

namespace testkit {

// Writes the picture as a PNG file at the UTF-8 path; answers whether it was written whole.
bool SavePng(const forms::ImageData& image, const std::string& path);

}  // namespace testkit

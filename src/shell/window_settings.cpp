// The built-in font faces and the player's scale setting, handed to the window toolkit.
#include "shell/window_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/embedded_files.h"

namespace shell {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

enum Family { Sans, Mono, Serif };

Family FamilyOf(const forms::Font& font) {
  if (SameName(font.Name, "Courier New")) return Mono;
  if (SameName(font.Name, "MS Serif")) return Serif;
  return Sans;
}

std::string FaceFile(Family family, bool bold) {
  static constexpr std::array<const char*, 3> names = {"Sans", "Mono", "Serif"};
  return std::string("fonts/Liberation") + names[family] + (bold ? "-Bold" : "-Regular") + ".ttf";
}

}  // namespace

std::string BuiltInFaceFile(const forms::Font& font) { return FaceFile(FamilyOf(font), font.Bold); }

forms::FaceFinder BuiltInFontFaces() {
  // The six faces are looked up once; text is measured and drawn far too often to search every time.
  auto faces = std::make_shared<std::array<std::span<const std::uint8_t>, 6>>();
  for (Family family : {Sans, Mono, Serif}) {
    for (bool bold : {false, true}) (*faces)[family * 2 + bold] = platform::FindEmbeddedFile(FaceFile(family, bold));
  }
  return [faces](const forms::Font& font) { return (*faces)[FamilyOf(font) * 2 + font.Bold]; };
}

forms::HostSettings GameWindowSettings() {
  const char* scale = std::getenv("BRIMMOCK_SCALE");
  return forms::HostSettings{BuiltInFontFaces(), scale ? scale : ""};
}

}  // namespace shell

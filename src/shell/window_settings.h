// What the toolkit is told about the game's window: the built-in faces that stand in for the design's
// system fonts, and the player's scale setting.
#pragma once

#include <string>

#include "forms/fonts.h"
#include "forms/window_host.h"

namespace shell {

// The built-in face that stands in for a system font: "MS Sans Serif" and "Arial" become Liberation Sans,
// "Courier New" Liberation Mono, "MS Serif" Liberation Serif, bold or regular ("fonts/Liberation....ttf").
std::string BuiltInFaceFile(const forms::Font& font);
// Finds each design font's face among the files built into the program.
forms::FaceFinder BuiltInFontFaces();
// The window's settings: the built-in faces, and the scale the player asks for in BRIMMOCK_SCALE.
forms::HostSettings GameWindowSettings();

}  // namespace shell

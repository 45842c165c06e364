// The main window's screens, set up by hand from the window design, for the snapshot tool.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/main_form.h"
#include "forms/picture.h"

namespace snapshots {

// The pictures the screens show: the built-in ones where the program carries them, else test pictures.
struct Pictures {
  forms::Picture Title;
  std::array<forms::Picture, 5> Scenes;
  forms::Picture GameOver;
  forms::Picture Victory;
  // The pictures that had to be made up, for the tool to say so.
  std::vector<std::string> Missing;
};
Pictures LoadPictures();

// The window as start-up leaves it before the first screen: designed, with the run-time places of the
// banner, the picture area and the links strip, and the pictures in their stores.
void PrepareWindow(MainForm& f, const Pictures& pictures);

struct Screen {
  const char* Name;  // the PNG file's name without ".png"
  void (*SetUp)(MainForm&);
};
// Every screen, each set up on a prepared window.
const std::vector<Screen>& AllScreens();

}  // namespace snapshots

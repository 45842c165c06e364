// The picture store: a window that is never shown and holds the play pictures until loading hands them on.
#pragma once

#include <array>

#include "forms/form.h"
#include "forms/widget.h"

namespace shell {

struct PictureStore : forms::Form {
  PictureStore();

  // The scenes of the years 1996 to 2000, then the game-over and the victory picture.
  std::array<forms::Image, 7> Pictures{forms::Image{"Image1(0)"}, forms::Image{"Image1(1)"}, forms::Image{"Image1(2)"},
                                       forms::Image{"Image1(3)"}, forms::Image{"Image1(4)"}, forms::Image{"Image1(5)"},
                                       forms::Image{"Image1(6)"}};
};

}  // namespace shell

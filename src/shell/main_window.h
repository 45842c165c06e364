// The main window's design: every widget's place, look and stacking, and the maker's addresses.
#pragma once

#include <string>

#include "forms/picture.h"
#include "shell/main_form.h"

namespace shell {

// The maker's home page and contact address, fixed when the program is built.
std::string HomePageAddress();
std::string ContactEmail();
// The home page as the links strip shows it: without the scheme and the trailing slash.
std::string HomePageLabel(const std::string& address);

// A picture of the window design by name ("title", "1996", "gameover"...), with the larger renderings of
// it that the program carries for larger windows.
forms::Picture LoadDesignPicture(const std::string& name);
// The same for a picture the size of the play area (480 by 360): a scene, an end picture or the title, kept
// encoded until it is first drawn.
forms::Picture LoadDesignPictureWhenDrawn(const std::string& name);

// Gives every widget of the window its design values and puts them into their containers, front first.
void DesignMainForm(MainForm& form);

}  // namespace shell

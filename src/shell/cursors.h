// The two mouse cursors of the window design, given to the widgets that show them.
#pragma once

#include <memory>
#include <string_view>

#include "shell/main_form.h"

namespace shell {

// A built-in cursor drawing ("cursors/link.cur"); nullptr when the program carries none or it is no drawing.
std::shared_ptr<const forms::CursorImage> LoadBuiltInCursor(std::string_view name);

// The design's cursors: the link cursor on the two address labels, the aiming ring on the labels of Dodge,
// "Quit Playing", "Try Again" and "DONE". A cursor the program does not carry leaves those widgets with the ordinary
// arrow.
void ApplyDesignCursors(MainForm& form);

}  // namespace shell

// The form's controls as the host offers them to a screen reader beside the drawn window: those the focus
// goes over and those pressed by a key of their own, where they can be seen, in the order the keyboard
// finds them.
#pragma once

#include <string>
#include <vector>

#include "forms/display_mode.h"
#include "forms/form.h"
#include "platform/page_controls.h"

namespace forms {

// The focus order's stops first, then the widgets with keys of their own, top to bottom and left to right,
// each where the placement draws it.
std::vector<platform::PageControl> OfferedControls(const Form& form, const Placement& placement);

// The offered widget of this name, shown or not; nothing when the form offers none by that name.
Widget* OfferedWidget(Form& form, const std::string& name);

}  // namespace forms

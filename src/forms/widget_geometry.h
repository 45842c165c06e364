// Where a widget lies in its form, and whether it can be seen and reached there: what the keyboard, the
// window host and the controls offered to a page ask before they treat a widget as the player meets it.
#pragma once

#include "forms/display_mode.h"
#include "forms/form.h"

namespace forms {

// Where the widget lies in its form's own pixels, through the picture boxes that hold it (whose places are
// counted from their own container's corner).
ScreenRect PlaceInForm(const Widget& widget);
// Whether the widget can be seen now: it is shown, and front-most at its middle.
bool Uncovered(const Form& form, const Widget& widget);
// Whether a click could land on the widget now: it can be seen and is enabled.
bool Reachable(const Form& form, const Widget& widget);

}  // namespace forms

// A widget's place in its form and what lies in front of it.
#include "forms/widget_geometry.h"

namespace forms {

ScreenRect PlaceInForm(const Widget& widget) {
  ScreenRect r{widget.Left, widget.Top, widget.ActualWidth(), widget.ActualHeight()};
  for (const Container* c = widget.Parent; c != nullptr;) {
    const auto* holder = dynamic_cast<const Widget*>(c);
    if (!holder) break;
    r.X += holder->Left;
    r.Y += holder->Top;
    c = holder->Parent;
  }
  return r;
}

bool Uncovered(const Form& form, const Widget& widget) {
  if (!IsShown(widget)) return false;
  const ScreenRect r = PlaceInForm(widget);
  return form.WidgetAt(r.X + r.Width / 2, r.Y + r.Height / 2) == &widget;
}

bool Reachable(const Form& form, const Widget& widget) { return widget.Enabled && Uncovered(form, widget); }

}  // namespace forms

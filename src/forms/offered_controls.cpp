// Which widgets a screen reader beside the window is offered, what it reads of each, and where each lies.
#include "forms/offered_controls.h"

#include <algorithm>
#include <tuple>

#include "forms/widget_geometry.h"

namespace forms {
namespace {

std::string KeyName(Key key) {
  switch (key) {
    case Key::Enter:
      return "Enter";
    case Key::Space:
      return "Space";
    case Key::Escape:
      return "Escape";
    case Key::Tab:
      return "Tab";
    // A key outside the four named ones is taken as its character code: 'c' reads "C", while '5'
    // stays "5".
    default: {
      const char c = static_cast<char>(key);
      return std::string(1, c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
  }
}

// Gives 0x00RRGGBB: red 255, green 128, blue 0 becomes 0xFF8000. Red and green are widened to 32
// bits before they are shifted.
std::uint32_t Packed(Color c) { return (std::uint32_t{c.R} << 16) | (std::uint32_t{c.G} << 8) | c.B; }

// What shows behind a label's text: its own colour, or through a clear label its picture box's.
Color Behind(const Label& label) {
  if (label.BackStyle == BackStyle::Opaque) return label.BackColor;
  // Only the direct parent is asked. The cast gives null for a parent of another kind, or for
  // none, and the button face colour stands in.
  if (const auto* box = dynamic_cast<const PictureBox*>(label.Parent)) return box->BackColor;
  return SystemColors::ButtonFace;
}

// The static casts below rely on Kind() naming the widget's real class. Whatever a case leaves
// unset, such as a button's role, keeps PageControl's default.
platform::PageControl Describe(const Form& form, const Widget& widget, const Placement& placement) {
  platform::PageControl control;
  // OfferedWidget finds the widget again by this same name.
  control.name = widget.Name;
  switch (widget.Kind()) {
    case WidgetKind::CheckBox: {
      const auto& box = static_cast<const CheckBox&>(widget);
      control.label = box.Caption;
      control.role = platform::PageControl::Role::CheckBox;
      control.checked = box.Value;
      control.foreColor = Packed(box.ForeColor);
      control.backColor = Packed(box.BackColor);
      break;
    }
    case WidgetKind::CommandButton:
      control.label = static_cast<const CommandButton&>(widget).Caption;
      control.foreColor = Packed(SystemColors::ButtonText);
      control.backColor = Packed(SystemColors::ButtonFace);
      break;
    case WidgetKind::Label: {
      // A label the focus goes over is a link; one pressed by its own key is a button.
      const auto& label = static_cast<const Label&>(widget);
      control.label = label.Caption;
      control.foreColor = Packed(label.ForeColor);
      control.backColor = Packed(Behind(label));
      control.underlined = label.Font.Underline;
      if (std::find(form.TabOrder.begin(), form.TabOrder.end(), &widget) != form.TabOrder.end()) {
        control.role = platform::PageControl::Role::Link;
      }
      break;
    }
    default:
      control.label = widget.Name;
  }
  control.enabled = widget.Enabled;
  control.focused = form.ActiveControl == &widget;
  // The loop runs to the end, so a widget with several access keys shows the last one met.
  for (const auto& [key, owner] : form.AccessKeys) {
    if (owner == &widget) control.key = KeyName(key);
  }
  // Design pixels become window pixels: at scale 2 with placement.X 5, a widget at X 10 lands at
  // 25.
  const ScreenRect r = PlaceInForm(widget);
  const int s = placement.Scale;
  control.x = placement.X + r.X * s;
  control.y = placement.Y + r.Y * s;
  control.width = r.Width * s;
  control.height = r.Height * s;
  return control;
}

}  // namespace

std::vector<platform::PageControl> OfferedControls(const Form& form, const Placement& placement) {
  std::vector<platform::PageControl> controls;
  for (const Widget* widget : form.TabOrder) {
    if (Uncovered(form, *widget)) controls.push_back(Describe(form, *widget, placement));
  }
  std::vector<const Widget*> keyed;
  for (const auto& [key, widget] : form.AccessKeys) {
    // A tab stop with an access key was already handled by the first loop, and the search of keyed
    // keeps a widget with two keys from being listed twice.
    const bool inOrder = std::find(form.TabOrder.begin(), form.TabOrder.end(), widget) != form.TabOrder.end();
    if (Uncovered(form, *widget) && !inOrder && std::find(keyed.begin(), keyed.end(), widget) == keyed.end()) {
      keyed.push_back(widget);
    }
  }
  // Y decides first and X only breaks ties, so a widget at X 50, Y 10 precedes one at X 5, Y 20.
  std::sort(keyed.begin(), keyed.end(), [](const Widget* a, const Widget* b) {
    const ScreenRect ra = PlaceInForm(*a), rb = PlaceInForm(*b);
    return std::tie(ra.Y, ra.X) < std::tie(rb.Y, rb.X);
  });
  for (const Widget* widget : keyed) controls.push_back(Describe(form, *widget, placement));
  return controls;
}

// Tab stops are searched first, so they win over a keyed widget of the same name. Uncovered is not
// asked here, so a hidden widget can be returned.
Widget* OfferedWidget(Form& form, const std::string& name) {
  for (Widget* widget : form.TabOrder) {
    if (widget->Name == name) return widget;
  }
  for (const auto& [key, widget] : form.AccessKeys) {
    if (widget->Name == name) return widget;
  }
  return nullptr;
}

}  // namespace forms

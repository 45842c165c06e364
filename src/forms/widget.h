// The window toolkit's widgets: plain objects with the properties the game reads and writes.
// Positions and sizes are pixels within the container; containers keep children front first.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/picture.h"

namespace forms {

struct Color {
  std::uint8_t R = 0, G = 0, B = 0;
  bool operator==(const Color&) const = default;
};

// The desktop's colours where the window design says "system colour".
namespace SystemColors {
inline constexpr Color Window{255, 255, 255};
inline constexpr Color WindowText{0, 0, 0};
inline constexpr Color ButtonFace{212, 208, 200};
inline constexpr Color ButtonText{0, 0, 0};
inline constexpr Color GrayText{128, 128, 128};
}  // namespace SystemColors

struct Font {
  std::string Name = "MS Sans Serif";
  float Size = 8.25f;  // points
  bool Bold = false;
  bool Underline = false;
  bool operator==(const Font&) const = default;
};

enum class Alignment { Left, Right, Center };
enum class BackStyle { Transparent, Opaque };
enum class BorderStyle { None, FixedSingle };
enum class MousePointer { Default, Custom };

// A 32 by 32 two-colour cursor: a pixel is transparent, black, white or inverts the screen.
struct CursorImage {
  // Bit-packed rows as SDL_CreateCursor takes them: data 1 + mask 1 black, data 0 + mask 1 white,
  // data 0 + mask 0 transparent, data 1 + mask 0 inverting.
  std::array<std::uint8_t, 128> Data{};
  std::array<std::uint8_t, 128> Mask{};
  int HotX = 0, HotY = 0;
};

// Reads a cursor drawn as text: 32 rows of 32 characters ('.' transparent, '#' black, 'o' white,
// '~' inverting) and a line "hotspot X Y". Returns nullptr when the text is not such a drawing.
std::shared_ptr<const CursorImage> ParseCursor(std::string_view text);

enum class WidgetKind { Label, PictureBox, Shape, CommandButton, CheckBox, Image };

class Container;

class Widget {
 public:
  explicit Widget(std::string name) : Name(std::move(name)) {}
  virtual ~Widget() = default;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  virtual WidgetKind Kind() const = 0;
  // The size the widget really has: a self-sizing label or picture box works it out here.
  virtual int ActualWidth() const { return Width; }
  virtual int ActualHeight() const { return Height; }
  // Whether clicks can land on it; shapes let them through to what lies behind.
  virtual bool TakesClicks() const { return true; }

  std::string Name;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;
  bool Enabled = true;
  MousePointer Pointer = MousePointer::Default;
  std::shared_ptr<const CursorImage> MouseIcon;
  std::function<void()> Click;
  Container* Parent = nullptr;
};

// A widget that holds others; the first child lies in front.
class Container {
 public:
  virtual ~Container() = default;
  // Appends behind the children already there, so adding in design order gives the design's stacking.
  void Add(Widget& child);
  const std::vector<Widget*>& Children() const { return children_; }
  // The front-most visible widget that takes clicks at this point (container coordinates), if any.
  Widget* WidgetAt(int x, int y) const;

 private:
  std::vector<Widget*> children_;
};

// Measures text for self-sizing labels; the renderer installs one, headless runs may go without.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Width and height in pixels of the text in the font; a carriage return starts a new line.
  virtual std::pair<int, int> Measure(const std::string& text, const Font& font) const = 0;
};
void SetTextMeasurer(const TextMeasurer* measurer);
const TextMeasurer* GetTextMeasurer();

class Label : public Widget {
 public:
  using Widget::Widget;
  WidgetKind Kind() const override { return WidgetKind::Label; }
  int ActualWidth() const override;
  int ActualHeight() const override;

  std::string Caption;
  Color ForeColor = SystemColors::WindowText;
  Color BackColor = SystemColors::ButtonFace;
  forms::BackStyle BackStyle = forms::BackStyle::Opaque;
  forms::Alignment Alignment = forms::Alignment::Left;
  forms::BorderStyle BorderStyle = forms::BorderStyle::None;
  bool AutoSize = false;
  bool WordWrap = false;
  forms::Font Font;
};

class PictureBox : public Widget, public Container {
 public:
  using Widget::Widget;
  WidgetKind Kind() const override { return WidgetKind::PictureBox; }
  int ActualWidth() const override { return AutoSize && Picture ? Picture->Width : Width; }
  int ActualHeight() const override { return AutoSize && Picture ? Picture->Height : Height; }

  forms::Picture Picture;
  Color BackColor = SystemColors::ButtonFace;
  bool AutoSize = false;
};

// A filled rectangle with a border.
class Shape : public Widget {
 public:
  using Widget::Widget;
  WidgetKind Kind() const override { return WidgetKind::Shape; }
  bool TakesClicks() const override { return false; }

  Color FillColor;
  Color BorderColor;
  int BorderWidth = 1;
};

class CommandButton : public Widget {
 public:
  using Widget::Widget;
  WidgetKind Kind() const override { return WidgetKind::CommandButton; }

  std::string Caption;
  forms::Font Font;
};

class CheckBox : public Widget {
 public:
  using Widget::Widget;
  WidgetKind Kind() const override { return WidgetKind::CheckBox; }

  std::string Caption;
  bool Value = false;  // checked
  Color ForeColor = SystemColors::WindowText;
  Color BackColor = SystemColors::ButtonFace;
  forms::Font Font;
};

// A picture holder that shows its picture stretched to its size and keeps it whole for copying.
class Image : public Widget {
 public:
  using Widget::Widget;
  WidgetKind Kind() const override { return WidgetKind::Image; }

  forms::Picture Picture;
  bool Stretch = true;
};

// Whether the widget and every container it lies in are visible.
bool IsShown(const Widget& widget);

// A click as the toolkit delivers it: a check box toggles first, then the click handler runs.
void DeliverClick(Widget& widget);

}  // namespace forms

// Stacking, hit-testing, self-sizing labels, click delivery and cursor drawings of the toolkit.
#include "forms/widget.h"

#include <sstream>

namespace forms {

namespace {
// Not owned: an installed measurer must outlive its use here or be replaced first. While this is
// null, self-sizing labels report their set Width and Height.
const TextMeasurer* g_measurer = nullptr;
}

void SetTextMeasurer(const TextMeasurer* measurer) { g_measurer = measurer; }
const TextMeasurer* GetTextMeasurer() { return g_measurer; }

void Container::Add(Widget& child) {
  child.Parent = this;
  children_.push_back(&child);
}

// Children are tried front first. A point outside a container's own bounds never reaches its
// children, so whatever sticks out of the container cannot be hit.
Widget* Container::WidgetAt(int x, int y) const {
  for (Widget* child : children_) {
    if (!child->Visible) continue;
    const int localX = x - child->Left;
    const int localY = y - child->Top;
    if (localX < 0 || localY < 0 || localX >= child->ActualWidth() || localY >= child->ActualHeight()) continue;
    // The search goes on in the container's own coordinates: (50, 40) over a box at (30, 30)
    // becomes (20, 10). If nothing inside takes the click, the box itself may.
    if (auto* inner = dynamic_cast<Container*>(child)) {
      if (Widget* hit = inner->WidgetAt(localX, localY)) return hit;
    }
    if (child->TakesClicks()) return child;
  }
  return nullptr;
}

int Label::ActualWidth() const {
  if (!AutoSize || !g_measurer) return Width;
  // Measured afresh on each call, so a new caption or font counts at once; Width itself stays
  // unchanged.
  return g_measurer->Measure(Caption, Font).first;
}

int Label::ActualHeight() const {
  if (!AutoSize || !g_measurer) return Height;
  return g_measurer->Measure(Caption, Font).second;
}

bool IsShown(const Widget& widget) {
  // A parent that is not itself a widget casts to null, which ends the walk.
  for (const Widget* w = &widget; w != nullptr; w = dynamic_cast<const Widget*>(w->Parent)) {
    if (!w->Visible) return false;
  }
  return true;
}

void DeliverClick(Widget& widget) {
  // A hidden widget, or one inside a hidden container, cannot be clicked; nor can a disabled one.
  if (!IsShown(widget) || !widget.Enabled) return;
  if (auto* box = dynamic_cast<CheckBox*>(&widget)) box->Value = !box->Value;
  if (widget.Click) widget.Click();
}

std::shared_ptr<const CursorImage> ParseCursor(std::string_view text) {
  auto cursor = std::make_shared<CursorImage>();
  std::istringstream lines{std::string(text)};
  std::string line;
  int row = 0;
  bool hotspot = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Tested before the row checks, since this line is not 32 characters long. It may stand
    // anywhere, and the last one counts.
    if (line.rfind("hotspot ", 0) == 0) {
      std::istringstream numbers(line.substr(8));
      hotspot = static_cast<bool>(numbers >> cursor->HotX >> cursor->HotY);
      continue;
    }
    if (line.empty() || line[0] == ';') continue;
    // Refusing a 33rd row also keeps the writes below within the 128 bytes.
    if (row >= 32 || line.size() != 32) return nullptr;
    for (int x = 0; x < 32; ++x) {
      // The leftmost pixel is the highest bit: row 2, x 11 gives byte 9, bit 0x10.
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      const std::size_t at = static_cast<std::size_t>(row * 4 + x / 8);
      switch (line[x]) {
        case '.':
          break;
        case '#':
          cursor->Data[at] |= bit;
          cursor->Mask[at] |= bit;
          break;
        case 'o':
          cursor->Mask[at] |= bit;
          break;
        case '~':
          cursor->Data[at] |= bit;
          break;
        default:
          return nullptr;
      }
    }
    ++row;
  }
  if (row != 32 || !hotspot || cursor->HotX < 0 || cursor->HotX > 31 || cursor->HotY < 0 || cursor->HotY > 31)
    return nullptr;
  return cursor;
}

}  // namespace forms

// The game's controls as a page shows them to the browser's screen reader: a real button or check box
// over each control the canvas draws, and the requests that come back from them. Only the page has them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct PageControl {
  enum class Role { Button, CheckBox, Link };
  // The widget's name, which comes back with a request, and the words the screen reader reads.
  std::string name;
  std::string label;
  Role role = Role::Button;
  bool checked = false;
  bool enabled = true;
  // The control the game's keyboard focus is on.
  bool focused = false;
  // The key that presses it from anywhere on its screen ("1", "T", "Enter"), if it has one.
  std::string key;
  // Where it lies on the canvas, in canvas pixels.
  int x = 0, y = 0, width = 0, height = 0;
  // Its colours as the canvas draws it (0xRRGGBB, the background being what shows behind its text) and
  // whether its text is underlined, so that a page can show the control in the game's own look.
  std::uint32_t foreColor = 0, backColor = 0;
  bool underlined = false;

  bool operator==(const PageControl&) const = default;
};

// Whether the host shows the controls at all; a desktop window does not, and nothing is worked out for it.
bool HostShowsControls();
// The controls of the screen now, in the game's focus order.
void ShowControls(const std::vector<PageControl>& controls);

// The state of the fight as text the screen reader can read when asked ("Year 1996. You 177, Morvane 150.
// Score 45."), kept beside the controls; nothing where the host shows no controls.
void ShowStatus(const std::string& text);

// A player's screen reader moved to a control or pressed it.
struct ControlRequest {
  std::string name;
  bool press = false;
};
// The oldest request not yet taken; the host wakes the game's loop with an event whenever one arrives.
std::optional<ControlRequest> TakeControlRequest();

}  // namespace platform

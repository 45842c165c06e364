// The tests' own connection to an X display: starting the real game on it, finding the game's window
// under a window manager or none, reading its size and its frame's place, and asking it to close as the
// close box does.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace testing_support {

// A connection to the display, closed when the last holder lets go; nullptr when it cannot be opened.
struct XLink;
std::shared_ptr<XLink> ConnectX(const std::string& display);

// The game's shown window (its title starts with "Brimmock"), also inside a window manager's frame; 0
// while there is none.
unsigned long GameWindow(XLink* x);
// Every such window, for several copies of the game on one display.
std::vector<unsigned long> GameWindows(XLink* x);

// The window's client size as "480x392", or "" when it is gone or not shown.
std::string SizeOf(XLink* x, unsigned long window);

// Where a window's outermost frame (the window manager's, or the window itself without one) lies on the
// screen.
struct ScreenBox {
  int x = 0, y = 0, width = 0, height = 0;
};
std::optional<ScreenBox> FrameOf(XLink* x, unsigned long window);

// The real program started on the display, its sound on SDL's dummy driver and TEMP, TMP and TMPDIR at
// temp; more adds variables or replaces these. Its error output goes nowhere; it is killed if still
// running when the Child goes.
Child StartGameOn(const std::string& display, const std::string& temp, const Environment& more = {});

// The game's window once it shows, waiting up to 15 s; 0 when none came, or as soon as the given game
// ended without one, whose wait status then goes to `ended` when given.
unsigned long WaitForGameWindow(XLink* x, Child* game = nullptr, std::optional<int>* ended = nullptr);

// What a window manager sends when the user clicks the close box.
bool AskToClose(XLink* x, unsigned long window);

// Destroys another program's window, as any client of the display may.
void DestroyWindow(XLink* x, unsigned long window);

}  // namespace testing_support

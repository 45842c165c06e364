// A top-level window: a container with a title, a background picture, an icon and an outer height in
// twips, and the load and unload events through which the game starts and may refuse to close.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "forms/widget.h"

namespace forms {

// 15 twips make one pixel at the design resolution.
inline constexpr int TwipsPerPixel = 15;
constexpr int Px(int twips) { return twips / TwipsPerPixel; }

// A key as the toolkit names it: a printable key by its lower-case character, or one of these.
enum class Key : int { None = 0, Tab = '\t', Enter = '\r', Escape = 27, Space = ' ' };
constexpr Key CharacterKey(char c) { return static_cast<Key>(c); }

class Form : public Container {
 public:
  explicit Form(std::string name) : Name(std::move(name)) {}
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // The client area: the design's width, and the outer height less the title bar and borders (25 pixels).
  static constexpr int FramePixels = 25;
  int ClientWidth() const { return Width / TwipsPerPixel; }
  int ClientHeight() const { return Height / TwipsPerPixel - FramePixels; }

  std::string Name;
  std::string Caption;
  int Width = 7200;   // twips, the client area's width
  int Height = 7410;  // twips, the outer height
  forms::Picture Picture;
  Color BackColor = SystemColors::ButtonFace;
  std::shared_ptr<const ImageData> Icon;

  // The widgets that Tab and Shift+Tab move the focus over, in order, and the keys that press a widget
  // as a click on it would.
  std::vector<Widget*> TabOrder;
  std::map<Key, Widget*> AccessKeys;
  // The widget the keyboard acts on. Its dotted focus rectangle shows only once the player has used the
  // keyboard, as on the classic desktop, so that mouse play looks as designed.
  Widget* ActiveControl = nullptr;
  bool FocusRectShown = false;
  // For listeners beyond the widgets, such as speech: the keyboard moved the focus; a key pressed that no
  // reachable widget took, with Ctrl held or not, which the listener answers true when it used it.
  std::function<void()> FocusMoved;
  std::function<bool(Key key, bool ctrl)> OtherKey;
  // The button or check box held down with the pointer still on it: drawn pushed in.
  const Widget* PushedControl = nullptr;

  std::function<void()> Load;
  // Raised when the window is about to close; setting Cancel to true keeps it open.
  std::function<void(bool& Cancel)> Unload;
  bool Closed = false;
};

// Asks the form to close through its unload handler; answers whether it closed.
bool CloseForm(Form& form);

// The widget of this name in the form or in the containers it holds, or null.
Widget* FindWidget(const Container& container, const std::string& name);

class EventLoop;
// The close box: the form may refuse; once it has closed, the program is over.
void RunCloseRequest(Form& form, EventLoop& loop);
// The desktop ending the program (a termination signal): it closes as if the window were closed twice,
// since a game in progress first goes back to the title, and the program ends either way.
void RunEndRequest(Form& form, EventLoop& loop);
// The same, and a click on a widget, queued as the player's input.
void PostCloseRequest(Form& form, EventLoop& loop);
void PostEndRequest(Form& form, EventLoop& loop);
void PostClick(EventLoop& loop, Widget& widget);

}  // namespace forms

// Game controllers through SDL's game controller support: opened when plugged in (also while playing),
// closed when pulled out, their buttons turned into the keys they stand for.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "forms/form.h"
#include "platform/device_wake.h"
#include "platform/sdl_handles.h"

union SDL_Event;

namespace forms {

// A key as a controller button gives it.
struct GamepadKey {
  Key key = Key::None;
  bool shift = false;
};

class Gamepads {
 public:
  Gamepads() = default;
  // Starts SDL's controller support, once; without it there are simply no controllers. The host starts
  // it once its window is on the screen: looking for controllers takes a moment the first frame need
  // not wait for, and the controllers already plugged in are announced then as if just plugged in.
  void Start();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Opens or closes controllers as they come and go, and answers the key a button press stands for:
  // A, B, X, Y and the left and right shoulder buttons are the keys 1 to 6, Start is Enter, Back is
  // Escape, and the pad's down or right moves the focus on as Tab does, up or left back as Shift+Tab.
  std::optional<GamepadKey> Handle(const SDL_Event& e);

  // Reads the controllers' state and their comings and goings into SDL's event queue. SDL would otherwise
  // read them by itself, and while one is plugged in it then waits for events by waking every
  // millisecond; the host instead calls this after each wait, which ends when a controller's device
  // speaks (WakeDescriptors) or after at most PollIntervalMs.
  void Update();
  // The open controllers' own devices: the host's sleep ends as soon as one of them has news.
  std::vector<int> WakeDescriptors() const;
  // How long the host may sleep before the controllers are read again: seldom, only to notice one being
  // plugged in, while every open one wakes the host through its device; briefly while one cannot (the
  // system gives no descriptor for it), so a press is felt at once. Nothing when there is no controller
  // support.
  std::optional<int> PollIntervalMs() const;

 private:
  struct Opened {
    platform::GameControllerPtr controller;
    std::unique_ptr<platform::DeviceWake> wake;
  };
  bool started_ = false;
  std::map<int, Opened> open_;  // by joystick instance
};

}  // namespace forms

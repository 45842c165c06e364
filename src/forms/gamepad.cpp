// Opens controllers as SDL announces them and maps their buttons to the keyboard's keys.
#include "forms/gamepad.h"

#include <SDL.h>

namespace forms {

void Gamepads::Start() {
  if (started_) return;
#if SDL_JOYSTICK_EMSCRIPTEN
  // In a page SDL reads controllers through the browser, and once asked the browser keeps polling the
  // devices for as long as the page is open: an idle game would cost several times a blank page. The
  // page goes without controllers.
  started_ = false;
#else
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
#endif
}

Gamepads::~Gamepads() {
  open_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Update() {
  if (!started_) return;
  for (auto& [id, pad] : open_) pad.wake->Drain();
  SDL_GameControllerUpdate();
}

std::vector<int> Gamepads::WakeDescriptors() const {
  std::vector<int> descriptors;
  for (const auto& [id, pad] : open_) {
    if (pad.wake->Descriptor() >= 0) descriptors.push_back(pad.wake->Descriptor());
  }
  return descriptors;
}

std::optional<int> Gamepads::PollIntervalMs() const {
  // Fifty readings a second are far below what a press takes; three seconds is SDL's own wait for a
  // new device.
  constexpr int Unwatched = 20, ForNewDevices = 3000;
  if (!started_) return std::nullopt;
  for (const auto& [id, pad] : open_) {
    if (pad.wake->Descriptor() < 0) return Unwatched;
  }
  return ForNewDevices;
}

std::optional<GamepadKey> Gamepads::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // The event names a device index; the controllers present at start come as such events too.
      if (SDL_IsGameController(e.cdevice.which)) {
        if (SDL_GameController* opened = SDL_GameControllerOpen(e.cdevice.which)) {
          SDL_Joystick* joystick = SDL_GameControllerGetJoystick(opened);
          const char* path = SDL_JoystickPath(joystick);
          Opened& pad = open_[SDL_JoystickInstanceID(joystick)];
          pad.controller.reset(opened);
          pad.wake = std::make_unique<platform::DeviceWake>(path ? path : "");
        }
      }
      return std::nullopt;
    case SDL_CONTROLLERDEVICEREMOVED:
      open_.erase(e.cdevice.which);
      return std::nullopt;
    case SDL_CONTROLLERBUTTONDOWN:
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          return GamepadKey{CharacterKey('1')};
        case SDL_CONTROLLER_BUTTON_B:
          return GamepadKey{CharacterKey('2')};
        case SDL_CONTROLLER_BUTTON_X:
          return GamepadKey{CharacterKey('3')};
        case SDL_CONTROLLER_BUTTON_Y:
          return GamepadKey{CharacterKey('4')};
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
          return GamepadKey{CharacterKey('5')};
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
          return GamepadKey{CharacterKey('6')};
        case SDL_CONTROLLER_BUTTON_START:
          return GamepadKey{Key::Enter};
        case SDL_CONTROLLER_BUTTON_BACK:
          return GamepadKey{Key::Escape};
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          return GamepadKey{Key::Tab};
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          return GamepadKey{Key::Tab, true};
        default:
          return std::nullopt;
      }
    default:
      return std::nullopt;
  }
}

}  // namespace forms

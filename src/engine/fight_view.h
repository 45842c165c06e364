// What the fight tells the screen: messages, score, life bars, the year and which screen shows. The shell
// draws it on the window; tests and other listeners (speech, a recorder) can take its place or sit beside it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/life_bars.h"
#include "engine/rules.h"

namespace engine {

// The screens of the window. Loading is the title picture alone, before the menu first appears.
enum class Screen {
  Loading,
  Title,
  Play,
  GameOver,
  Victory,
};

class FightView {
 public:
  virtual ~FightView() = default;

  // The play-by-play line: an empty grey line painted at once and held for a tenth of a second, during
  // which nothing else runs, then the text on its kind's colour.
  virtual void ShowMessage(const std::string& text, MessageKind kind) = 0;
  virtual void ShowScore(std::int16_t score) = 0;
  // The bars as they stand: where each is heading (the side's life) and how far it has got.
  virtual void ShowLifeBars(const LifeBars& bars) = 0;
  // A year's fight set up: its year, its scene and the six moves; the play area shows it once the first
  // message is up.
  virtual void ShowYear(std::int16_t level) = 0;
  // The first message of a year is up: the message line and the play area show, and "Continue Game" is offered.
  virtual void ShowFightStarted() = 0;
  virtual void ShowScreen(Screen screen) = 0;
  // Switches the title area between the loading banner (true) and the title menu (false).
  virtual void ShowLoading(bool loading) = 0;

  // Paints everything now.
  virtual void Repaint() = 0;
  // Lets every pending event and due timer run before going on: handlers can run inside this call.
  virtual void LetEventsRun() = 0;
  // Closes the window; true when it closed (its closing handler may refuse).
  virtual bool CloseWindow() = 0;
  // Ends the program once the current handler returns.
  virtual void EndProgram() = 0;
};

}  // namespace engine

// The board: the play-by-play line with its flash, the score display and the life bars' animation.
#include <algorithm>
#include <cmath>

#include "engine/morvane.h"

namespace {

constexpr forms::Color FlashGrey{240, 240, 240};
constexpr forms::Color KindColors[4] = {FlashGrey, {255, 255, 255}, {224, 224, 255}, {255, 224, 224}};

}  // namespace

void Morvane::ShowMessage(const std::string& text, std::int16_t kind) {
  form_.InfoText.BackColor = FlashGrey;
  form_.InfoText.Caption = "";
  loop_.Refresh();

  // The empty grey line stays for a tenth of a second; nothing else runs meanwhile. The absolute
  // difference ends the pause at once when the clock passes midnight.
  platform::Clock& clock = loop_.Clock();
  const float start = clock.SecondsSinceMidnight();
  while (std::fabs(clock.SecondsSinceMidnight() - start) < 0.1f) clock.SleepMs(1);

  if (kind >= 1 && kind <= 3) form_.InfoText.BackColor = KindColors[kind];
  form_.InfoText.Caption = text;
}

void Morvane::SetScore(std::int16_t points) {
  Score = points;
  std::string shown = std::to_string(Score).substr(0, 5);
  shown.insert(0, 5 - shown.size(), '.');
  form_.ScoreNum.Caption = shown;
}

void Morvane::AddToScore(int change) {
  SetScore(static_cast<std::int16_t>(std::clamp(Score + change, INT16_MIN, INT16_MAX)));
}

void Morvane::SetPlayerLife(std::int16_t value) {
  form_.PlayerLife.Tag = std::to_string(value);
  form_.Timer1.SetInterval(10);
  form_.Timer1.SetEnabled(true);
}

void Morvane::SetMorvaneLife(std::int16_t value) {
  form_.MorvaneLife.Tag = std::to_string(value);
  form_.Timer1.SetInterval(10);
  form_.Timer1.SetEnabled(true);
}

void Morvane::AnimateLifeBars() {
  bool moved = false;
  // The bars fill fast while no turn is under way and move slowly during a fight.
  const int step = TurnState == 0 ? 5 : 2;
  for (forms::Shape* bar : {&form_.PlayerLife, &form_.MorvaneLife}) {
    const int target = ReadWholeNumber(bar->Tag);
    const int width = bar->Width;
    int next = width;
    if (target > next) {
      next += step;
      if (next > target) next = target;
    }
    if (next > target) {
      next -= step;
      if (next < target) next = target;
    }
    // A negative life counts as a move at every tick, so its empty bar keeps the timer running.
    if (next != width) {
      bar->Width = std::max(next, 0);
      moved = true;
    }
  }
  if (moved) return;
  form_.Timer1.SetEnabled(false);
  if (TurnState == 0) BeginTurn(Draw(2, 1));
}

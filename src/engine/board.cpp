// The board: the play-by-play line with its flash, the score display and the life bars' animation.
#include <algorithm>
#include <cmath>

#include "engine/match.h"

namespace engine {
namespace {

constexpr forms::Color FlashGrey{240, 240, 240};
// By message kind.
constexpr forms::Color KindColors[4] = {FlashGrey, {255, 255, 255}, {224, 224, 255}, {255, 224, 224}};

}  // namespace

void Match::ShowMessage(const std::string& text, MessageKind kind) {
  form_.InfoText.BackColor = FlashGrey;
  form_.InfoText.Caption = "";
  loop_.Refresh();

  // The empty grey line stays for a tenth of a second; nothing else runs meanwhile. The absolute
  // difference ends the pause at once when the clock passes midnight.
  platform::Clock& clock = loop_.Clock();
  const float start = clock.SecondsSinceMidnight();
  while (std::fabs(clock.SecondsSinceMidnight() - start) < MessageFlashSeconds) clock.SleepMs(1);

  const std::int16_t colour = Number(kind);
  if (colour >= 1 && colour <= 3) form_.InfoText.BackColor = KindColors[colour];
  form_.InfoText.Caption = text;
}

void Match::SetScore(std::int16_t points) {
  Score = points;
  std::string shown = std::to_string(Score).substr(0, 5);
  shown.insert(0, 5 - shown.size(), '.');
  form_.ScoreNum.Caption = shown;
}

void Match::AddToScore(int change) {
  SetScore(static_cast<std::int16_t>(std::clamp(Score + change, INT16_MIN, INT16_MAX)));
}

void Match::SetPlayerLife(std::int16_t value) {
  form_.PlayerLife.Tag = std::to_string(value);
  form_.LifeBarTimer.SetInterval(LifeBarTickMs);
  form_.LifeBarTimer.SetEnabled(true);
}

void Match::SetMorvaneLife(std::int16_t value) {
  form_.MorvaneLife.Tag = std::to_string(value);
  form_.LifeBarTimer.SetInterval(LifeBarTickMs);
  form_.LifeBarTimer.SetEnabled(true);
}

void Match::AnimateLifeBars() {
  bool moved = false;
  // The bars fill fast while no turn is under way and move slowly during a fight.
  const int step = TurnState == TurnState::NoTurn ? FillingBarSpeed : FightingBarSpeed;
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
  form_.LifeBarTimer.SetEnabled(false);
  // The bars stand still between fights: either side may move first, each as likely.
  if (TurnState == TurnState::NoTurn) {
    BeginTurn(static_cast<engine::TurnState>(RandomWhole(2, Number(TurnState::PlayersTurn))));
  }
}

}  // namespace engine

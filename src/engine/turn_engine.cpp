// The turn engine: setting up a level, handing turns over, the player's clicks and the chain of timed
// steps on Timer2 that drives every turn.
#include <cmath>
#include <cstdlib>

#include "engine/morvane.h"

namespace {

const char* const Years[] = {"1996", "1997", "1998", "1999", "2000"};

struct MoveRule {
  const char* banner;
  int scoreAtClick;
};
// Moves 1 to 6: Dodge, Punch, Power-Punch, Recovery, Kick, Power-Kick.
const MoveRule Moves[7] = {{"", 0},
                           {"-=-=- DODGE -=-=-", 0},
                           {"-=-=- PUNCH -=-=-", 15},
                           {"-=-=- POWER-PUNCH -=-=-", 10},
                           {"-=-=- RECOVERY -=-=-", -5},
                           {"-=-=- KICK -=-=-", 15},
                           {"-=-=- POWER-KICK -=-=-", 10}};

constexpr std::int16_t RecoveryMove = 4;
constexpr std::int16_t DodgeMove = 1;

}  // namespace

Morvane::Morvane(MainForm& form, forms::EventLoop& loop, platform::Random& random, MorvaneHost& host)
    : form_(form), loop_(loop), random_(random), host_(host) {}

std::string Str(int number) {
  std::string text = number >= 0 ? " " : "";
  text += std::to_string(number);
  return text;
}

std::int16_t ReadWholeNumber(const std::string& text) {
  const char* begin = text.c_str();
  while (*begin == ' ' || *begin == '\t') ++begin;
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(value)) return 0;
  const double rounded = std::nearbyint(value);  // the default rounding sends halves to the even neighbour
  if (rounded > INT16_MAX) return INT16_MAX;
  if (rounded < INT16_MIN) return INT16_MIN;
  return static_cast<std::int16_t>(rounded);
}

void Morvane::StartLevel(std::int16_t level) {
  Level = level;
  Score = LevelStartScore;
  GameActive = 1;

  form_.PlayerLife.Tag = "177";
  form_.MorvaneLife.Tag = "177";
  form_.PlayerLife.Width = 0;
  form_.MorvaneLife.Width = 0;

  // From now on Timer1's ticks animate the bars instead of running the loading.
  form_.Timer1.Tag = "";
  form_.Timer1.SetInterval(10);
  form_.Timer1.SetEnabled(true);

  for (int i = 0; i <= 5; ++i) form_.Action[i].Visible = true;
  form_.Action[8].Visible = false;
  form_.Action[6].Visible = false;
  form_.Action[7].Visible = false;

  form_.LevelNum.Caption = Years[level - 1];
  form_.PlayArea.Picture = form_.ScenePic[level - 1].Picture;

  LastPlayerMove = 0;
  LastMorvaneDamage = 0;
  SetScore(Score);
  ShowMessage("LEVEL" + Str(level) + ": PREPARE TO FIGHT!", Announcement);
  form_.InfoText.Visible = true;
  form_.Command3.Enabled = true;
}

void Morvane::BeginTurn(std::int16_t side) {
  std::string decision;
  std::string next;
  // Morvane's defeat is tested first, so it wins when both lives are down.
  if (MorvaneLifeValue() <= 2) {
    decision = "You Have DEFEATED Morvane!!!";
    next = "GIVEBONUS";
  } else if (PlayerLifeValue() <= 2) {
    decision = "Morvane Has DEFEATED You!!!";
    next = "GAMEOVER";
  } else {
    if (side == 1) {
      ShowMessage("It's Your Turn. Select Your Attack.", PlayerSide);
      // The second attack after a power move is over: the power move counts as the last move again.
      if (LastPlayerMove < 0) LastPlayerMove = static_cast<std::int16_t>(-LastPlayerMove);
    } else {
      ShowMessage("It's Morvane's Turn. Morvane Is Thinking.", MorvaneSide);
      ScheduleStep(MessageDelay, "MPICKATTACK");
    }
    TurnState = side;
    return;
  }
  ShowMessage(decision, Announcement);
  ScheduleStep(DecidedDelay(), next);
  TurnState = 0;
}

void Morvane::ScheduleStep(std::int16_t delay, const std::string& tag) {
  if (delay > 0 && !tag.empty()) {
    form_.Timer2.SetInterval(delay);
    form_.Timer2.Tag = tag;
    form_.Timer2.SetEnabled(true);
  } else {
    form_.Timer2.SetEnabled(false);
    form_.Timer2.Tag = "";
    form_.Timer2.SetInterval(0);
  }
}

void Morvane::RunStep() {
  form_.Timer2.SetEnabled(false);
  // Every test reads this copy, so a step that arms the next one never runs a second branch.
  const std::string tag = form_.Timer2.Tag;
  const std::string prefix = tag.substr(0, 8);

  if (tag == "MPICKATTACK") {
    const std::int16_t attack = MorvanePickAttack();
    ScheduleStep(MessageDelay, "MATTACK:" + std::to_string(attack));
  } else if (prefix == "PATTACK:") {
    const std::int16_t move = ReadWholeNumber(tag.substr(8));
    ResolvePlayerMove(move);
    if (move == DodgeMove) {
      BeginTurn(2);
    } else {
      ScheduleStep(MessageDelay, "PTURNOVER");
    }
  } else if (prefix == "MATTACK:") {
    ResolveMorvaneAttack(ReadWholeNumber(tag.substr(8)));
    if (IsPowerMove(LastPlayerMove)) {
      // A negative last move marks the gap between Morvane's two attacks after a power move.
      LastPlayerMove = static_cast<std::int16_t>(-LastPlayerMove);
      ScheduleStep(MessageDelay, "MGOAGAIN");
    } else {
      ScheduleStep(MessageDelay, "MTURNOVER");
    }
  } else if (tag == "MTURNOVER") {
    BeginTurn(1);
  } else if (tag == "PTURNOVER") {
    BeginTurn(2);
  } else if (tag == "MGOAGAIN") {
    if (PlayerLifeValue() <= 2) {
      ShowMessage("Morvane Has DEFEATED You!!!", Announcement);
      ScheduleStep(DecidedDelay(), "GAMEOVER");
      TurnState = 0;
    } else {
      ShowMessage("Morvane gets another turn!", MorvaneSide);
      ScheduleStep(MessageDelay, "MPICKATTACK");
    }
  } else if (tag == "GIVEBONUS") {
    GiveBonus();
  } else if (tag == "NEXTLEVEL") {
    NextLevel();
  } else if (tag == "GAMEOVER") {
    ShowGameOverScreen();
  }
}

void Morvane::ChooseAction(std::int16_t Index) {
  if (Index < 0 || Index > 8) return;
  // The moves are live only on the player's turn; the screen labels only between fights.
  if (TurnState != 1 && Index <= 5) return;
  if (TurnState != 0 && Index >= 6) return;

  host_.PlaySoundEffect(3);
  if (Index == 8) {
    DoneClicked();
    return;
  }
  if (Index == 7) {
    StartGame(false);
    return;
  }
  if (Index == 6) {
    LeaveGame();
    return;
  }

  TurnState = 3;
  std::int16_t move = static_cast<std::int16_t>(Index + 1);
  if (move == RecoveryMove && LastPlayerMove == RecoveryMove) {
    ShowMessage("You Must Wait a Turn to Recover Again.", PlayerSide);
    move = 0;
  } else {
    ShowMessage(Moves[move].banner, PlayerSide);
    if (Moves[move].scoreAtClick != 0) AddToScore(Moves[move].scoreAtClick);
  }
  if (move > 0) {
    ScheduleStep(MessageDelay, "PATTACK:" + std::to_string(move));
  } else {
    // A refused Recovery gives the turn straight back to the player.
    ScheduleStep(MessageDelay, "MTURNOVER");
  }
}

std::int16_t Morvane::DecidedDelay() const { return static_cast<std::int16_t>(2 * MessageDelay); }

std::int16_t Morvane::PlayerLifeValue() const { return ReadWholeNumber(form_.PlayerLife.Tag); }
std::int16_t Morvane::MorvaneLifeValue() const { return ReadWholeNumber(form_.MorvaneLife.Tag); }

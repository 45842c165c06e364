// The turn engine: setting up a level, handing turns over, the player's clicks and the chain of timed
// steps on the step timer that drives every turn.
#include <cmath>
#include <cstdlib>

#include "engine/match.h"

namespace engine {
namespace {

struct MoveRule {
  const char* banner;
  int scoreAtClick;
};
// By move number: the banner a click shows and the points it earns at once.
const MoveRule Moves[7] = {{"", 0},
                           {"-=-=- DODGE -=-=-", 0},
                           {"-=-=- PUNCH -=-=-", 15},
                           {"-=-=- POWER-PUNCH -=-=-", 10},
                           {"-=-=- RECOVERY -=-=-", -5},
                           {"-=-=- KICK -=-=-", 15},
                           {"-=-=- POWER-KICK -=-=-", 10}};

std::string Tag(Step step) { return std::string(StepTag(step)); }

}  // namespace

Match::Match(MainForm& form, forms::EventLoop& loop, platform::Random& random, MatchHost& host)
    : form_(form), loop_(loop), random_(random), host_(host) {}

std::string MessageNumber(int number) {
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

void Match::StartLevel(std::int16_t level) {
  Level = level;
  Score = LevelStartScore;
  GameActive = 1;

  form_.PlayerLife.Tag = std::to_string(FullLife);
  form_.MorvaneLife.Tag = std::to_string(FullLife);
  form_.PlayerLife.Width = 0;
  form_.MorvaneLife.Width = 0;

  // From now on the life-bar timer's ticks animate the bars instead of running the loading.
  form_.LifeBarTimer.Tag = "";
  form_.LifeBarTimer.SetInterval(LifeBarTickMs);
  form_.LifeBarTimer.SetEnabled(true);

  for (int i = 0; i < MoveCount; ++i) form_.Actions[i].Visible = true;
  form_.Action(Move::Done).Visible = false;
  form_.Action(Move::QuitPlaying).Visible = false;
  form_.Action(Move::TryAgain).Visible = false;

  form_.LevelNum.Caption = Years[level - 1];
  form_.PlayArea.Picture = form_.ScenePic[level - 1].Picture;

  LastPlayerMove = 0;
  LastMorvaneDamage = 0;
  SetScore(Score);
  ShowMessage("LEVEL" + MessageNumber(level) + ": PREPARE TO FIGHT!", MessageKind::Announcement);
  form_.InfoText.Visible = true;
  form_.ContinueGame.Enabled = true;
}

void Match::BeginTurn(engine::TurnState side) {
  std::string decision;
  Step next{};
  // Morvane's defeat is tested first, so it wins when both lives are down.
  if (IsBeaten(MorvaneLifeValue())) {
    decision = "You Have DEFEATED Morvane!!!";
    next = Step::GiveBonus;
  } else if (IsBeaten(PlayerLifeValue())) {
    decision = "Morvane Has DEFEATED You!!!";
    next = Step::GameOver;
  } else {
    if (side == TurnState::PlayersTurn) {
      ShowMessage("It's Your Turn. Select Your Attack.", MessageKind::PlayerSide);
      // The second attack after a power move is over: the power move counts as the last move again.
      if (LastPlayerMove < 0) LastPlayerMove = static_cast<std::int16_t>(-LastPlayerMove);
    } else {
      ShowMessage("It's Morvane's Turn. Morvane Is Thinking.", MessageKind::MorvaneSide);
      ScheduleStep(MessageDelay, Step::MorvanePickAttack);
    }
    TurnState = side;
    return;
  }
  ShowMessage(decision, MessageKind::Announcement);
  ScheduleStep(DecidedDelay(), next);
  TurnState = TurnState::NoTurn;
}

void Match::ScheduleStep(std::int16_t delay, const std::string& tag) {
  if (delay > 0 && !tag.empty()) {
    form_.StepTimer.SetInterval(delay);
    form_.StepTimer.Tag = tag;
    form_.StepTimer.SetEnabled(true);
  } else {
    form_.StepTimer.SetEnabled(false);
    form_.StepTimer.Tag = "";
    form_.StepTimer.SetInterval(0);
  }
}

void Match::ScheduleStep(std::int16_t delay, Step step) { ScheduleStep(delay, Tag(step)); }

void Match::RunStep() {
  form_.StepTimer.SetEnabled(false);
  // Every test reads this copy, so a step that arms the next one never runs a second branch.
  const std::string tag = form_.StepTimer.Tag;
  const std::string prefix = tag.substr(0, AttackTagLength);

  if (tag == StepTag(Step::MorvanePickAttack)) {
    const std::int16_t attack = MorvanePickAttack();
    ScheduleStep(MessageDelay, Tag(Step::MorvaneAttack) + std::to_string(attack));
  } else if (prefix == StepTag(Step::PlayerAttack)) {
    const std::int16_t move = ReadWholeNumber(tag.substr(AttackTagLength));
    ResolvePlayerMove(move);
    if (move == Number(Move::Dodge)) {
      BeginTurn(TurnState::MorvanesTurn);
    } else {
      ScheduleStep(MessageDelay, Step::PlayerTurnOver);
    }
  } else if (prefix == StepTag(Step::MorvaneAttack)) {
    ResolveMorvaneAttack(ReadWholeNumber(tag.substr(AttackTagLength)));
    if (IsPowerMove(LastPlayerMove)) {
      // A negative last move marks the gap between Morvane's two attacks after a power move.
      LastPlayerMove = static_cast<std::int16_t>(-LastPlayerMove);
      ScheduleStep(MessageDelay, Step::MorvaneGoesAgain);
    } else {
      ScheduleStep(MessageDelay, Step::MorvaneTurnOver);
    }
  } else if (tag == StepTag(Step::MorvaneTurnOver)) {
    BeginTurn(TurnState::PlayersTurn);
  } else if (tag == StepTag(Step::PlayerTurnOver)) {
    BeginTurn(TurnState::MorvanesTurn);
  } else if (tag == StepTag(Step::MorvaneGoesAgain)) {
    if (IsBeaten(PlayerLifeValue())) {
      ShowMessage("Morvane Has DEFEATED You!!!", MessageKind::Announcement);
      ScheduleStep(DecidedDelay(), Step::GameOver);
      TurnState = TurnState::NoTurn;
    } else {
      ShowMessage("Morvane gets another turn!", MessageKind::MorvaneSide);
      ScheduleStep(MessageDelay, Step::MorvanePickAttack);
    }
  } else if (tag == StepTag(Step::GiveBonus)) {
    GiveBonus();
  } else if (tag == StepTag(Step::NextLevel)) {
    NextLevel();
  } else if (tag == StepTag(Step::GameOver)) {
    ShowGameOverScreen();
  }
}

void Match::ChooseAction(std::int16_t index) {
  if (index < 0 || index >= ActionLabelCount) return;
  // The moves are live only on the player's turn; the end screens' labels only between fights.
  const bool isMove = index < MoveCount;
  if (isMove && TurnState != TurnState::PlayersTurn) return;
  if (!isMove && TurnState != TurnState::NoTurn) return;

  host_.PlaySoundEffect(SoundCue::Click);
  std::int16_t move = static_cast<std::int16_t>(index + 1);
  if (move == Number(Move::Done)) {
    DoneClicked();
    return;
  }
  if (move == Number(Move::TryAgain)) {
    StartGame(false);
    return;
  }
  if (move == Number(Move::QuitPlaying)) {
    LeaveGame();
    return;
  }

  TurnState = TurnState::PlayersMoveUnderWay;
  const std::int16_t recovery = Number(Move::Recovery);
  if (move == recovery && LastPlayerMove == recovery) {
    ShowMessage("You Must Wait a Turn to Recover Again.", MessageKind::PlayerSide);
    move = Number(Move::None);
  } else {
    ShowMessage(Moves[move].banner, MessageKind::PlayerSide);
    if (Moves[move].scoreAtClick != 0) AddToScore(Moves[move].scoreAtClick);
  }
  if (move != Number(Move::None)) {
    ScheduleStep(MessageDelay, Tag(Step::PlayerAttack) + std::to_string(move));
  } else {
    // A refused Recovery gives the turn straight back to the player.
    ScheduleStep(MessageDelay, Step::MorvaneTurnOver);
  }
}

std::int16_t Match::DecidedDelay() const { return static_cast<std::int16_t>(2 * MessageDelay); }

std::int16_t Match::PlayerLifeValue() const { return ReadWholeNumber(form_.PlayerLife.Tag); }
std::int16_t Match::MorvaneLifeValue() const { return ReadWholeNumber(form_.MorvaneLife.Tag); }

}  // namespace engine

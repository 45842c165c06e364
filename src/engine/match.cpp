// The match: setting up a year, handing turns over, the chain of timed steps that drives every turn, the
// board, and the flow between years and screens.
#include "engine/match.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

std::string Describe(const PendingStep& step) {
  std::string text(StepName(step.step));
  if (step.step == Step::PlayerAttack) text += ":" + std::to_string(Number(step.move));
  if (step.step == Step::MorvaneAttack) text += ":" + std::to_string(Number(step.attack));
  return text;
}

std::string MessageNumber(int number) {
  std::string text = number >= 0 ? " " : "";
  text += std::to_string(number);
  return text;
}

Match::Match(FightView& view, StepScheduler& scheduler, platform::Random& random, MatchHost& host)
    : view_(view), scheduler_(scheduler), random_(random), host_(host) {}

// ---- Turns ----

void Match::StartLevel(std::int16_t level) {
  level_ = level;
  score_ = levelStartScore_;
  gameActive_ = true;

  bars_.player = {FullLife, 0};
  bars_.morvane = {FullLife, 0};
  view_.ShowLifeBars(bars_);
  scheduler_.TickLifeBars(LifeBarTickMs);
  view_.ShowYear(level);

  lastPlayerMove_ = Move::None;
  secondAttackDue_ = false;
  lastMorvaneDamage_ = 0;
  SetScore(score_);
  ShowMessage("LEVEL" + MessageNumber(level) + ": PREPARE TO FIGHT!", MessageKind::Announcement);
  canContinue_ = true;
  view_.ShowFightStarted();
}

void Match::BeginTurn(engine::TurnState side) {
  std::string decision;
  Step next{};
  // Morvane's defeat is tested first, so it wins when both lives are down.
  if (IsBeaten(MorvaneLife())) {
    decision = "You Have DEFEATED Morvane!!!";
    next = Step::GiveBonus;
  } else if (IsBeaten(PlayerLife())) {
    decision = "Morvane Has DEFEATED You!!!";
    next = Step::GameOver;
  } else {
    if (side == TurnState::PlayersTurn) {
      ShowMessage(YourTurnMessage, MessageKind::PlayerSide);
      // Morvane's second attack after a power move is over: the power move counts as the last move again.
      secondAttackDue_ = false;
    } else {
      ShowMessage(MorvanesTurnMessage, MessageKind::MorvaneSide);
      ScheduleStep(messageDelay_, {Step::MorvanePickAttack});
    }
    turn_ = side;
    return;
  }
  ShowMessage(decision, MessageKind::Announcement);
  ScheduleStep(DecidedDelay(), {next});
  turn_ = TurnState::NoTurn;
}

void Match::ScheduleStep(std::int16_t delay, PendingStep step) {
  if (delay > 0) {
    pending_ = step;
    scheduler_.RunStepAfter(delay);
  } else {
    CancelSteps();
  }
}

void Match::CancelSteps() {
  pending_.reset();
  scheduler_.StopSteps();
}

void Match::RunStep() {
  scheduler_.StopSteps();
  // The step is taken off first, so a step that arms the next one never runs a second branch.
  const std::optional<PendingStep> pending = std::exchange(pending_, std::nullopt);
  if (!pending) return;

  switch (pending->step) {
    case Step::MorvanePickAttack:
      ScheduleStep(messageDelay_, {Step::MorvaneAttack, Move::None, MorvanePickAttack()});
      break;
    case Step::PlayerAttack:
      ResolvePlayerMove(pending->move);
      if (RuleOf(pending->move).endsTheTurnAtOnce) {
        BeginTurn(TurnState::MorvanesTurn);
      } else {
        ScheduleStep(messageDelay_, {Step::PlayerTurnOver});
      }
      break;
    case Step::MorvaneAttack:
      ResolveMorvaneAttack(pending->attack);
      // The opponent attacks twice after a power move.
      if (IsPowerMove(LastMoveForRules())) {
        secondAttackDue_ = true;
        ScheduleStep(messageDelay_, {Step::MorvaneGoesAgain});
      } else {
        ScheduleStep(messageDelay_, {Step::MorvaneTurnOver});
      }
      break;
    case Step::MorvaneTurnOver:
      BeginTurn(TurnState::PlayersTurn);
      break;
    case Step::PlayerTurnOver:
      BeginTurn(TurnState::MorvanesTurn);
      break;
    case Step::MorvaneGoesAgain:
      if (IsBeaten(PlayerLife())) {
        ShowMessage("Morvane Has DEFEATED You!!!", MessageKind::Announcement);
        ScheduleStep(DecidedDelay(), {Step::GameOver});
        turn_ = TurnState::NoTurn;
      } else {
        ShowMessage("Morvane gets another turn!", MessageKind::MorvaneSide);
        ScheduleStep(messageDelay_, {Step::MorvanePickAttack});
      }
      break;
    case Step::GiveBonus:
      GiveBonus();
      break;
    case Step::NextLevel:
      NextLevel();
      break;
    case Step::GameOver:
      ShowGameOverScreen();
      break;
  }
}

void Match::ChooseAction(Move move) {
  if (move < Move::Dodge || move > Move::Done) return;
  // The moves are live only on the player's turn; the end screens' labels only between fights.
  const bool isMove = IsFightMove(move);
  if (isMove && turn_ != TurnState::PlayersTurn) return;
  if (!isMove && turn_ != TurnState::NoTurn) return;

  host_.PlaySoundEffect(SoundCue::Click);
  if (move == Move::Done) {
    DoneClicked();
    return;
  }
  if (move == Move::TryAgain) {
    StartGame(false);
    return;
  }
  if (move == Move::QuitPlaying) {
    LeaveGame();
    return;
  }

  turn_ = TurnState::PlayersMoveUnderWay;
  const MoveRule& rule = RuleOf(move);
  if (rule.refusedWhenRepeated && lastPlayerMove_ == move) {
    ShowMessage(rule.refusedWhenRepeated, MessageKind::PlayerSide);
    // A refused move gives the turn straight back to the player.
    ScheduleStep(messageDelay_, {Step::MorvaneTurnOver});
    return;
  }
  ShowMessage(rule.banner, MessageKind::PlayerSide);
  if (rule.pointsAtClick != 0) AddToScore(rule.pointsAtClick);
  ScheduleStep(messageDelay_, {Step::PlayerAttack, move});
}

std::int16_t Match::DecidedDelay() const { return static_cast<std::int16_t>(2 * messageDelay_); }

Move Match::LastMoveForRules() const { return secondAttackDue_ ? Move::None : lastPlayerMove_; }

// ---- Blows and attack patterns ----

void Match::ResolvePlayerMove(Move move) {
  const std::int16_t d = PlayerBlowDamage(move, LastMoveForRules(), random_);
  lastPlayerMove_ = move;
  secondAttackDue_ = false;
  if (!IsFightMove(move)) return;

  const MoveRule& rule = RuleOf(move);
  if (rule.isBlow) {
    host_.PlaySoundEffect(SoundCue::PlayerBlowLands);
    ShowMessage("You hit Morvane for" + MessageNumber(d) + " Damage!", MessageKind::PlayerSide);
    SetMorvaneLife(static_cast<std::int16_t>(MorvaneLife() - d));
  } else if (rule.healsLastDamage) {
    ShowMessage("You Recovered" + MessageNumber(lastMorvaneDamage_) + " Hit Points!", MessageKind::PlayerSide);
    SetPlayerLife(static_cast<std::int16_t>(PlayerLife() + lastMorvaneDamage_));
  }
}

void Match::ResolveMorvaneAttack(Attack attack) {
  const std::int16_t p = PlayerLife();
  const std::int16_t d = MorvaneBlowDamage(attack, LastMoveForRules(), random_);
  if (d > 0) {
    host_.PlaySoundEffect(SoundCue::MorvaneBlowLands);
    ShowMessage("Morvane hits you for" + MessageNumber(d) + " Damage!", MessageKind::MorvaneSide);
    SetPlayerLife(static_cast<std::int16_t>(p - d));
  } else {
    ShowMessage("Morvane Missed You Completely!", MessageKind::MorvaneSide);
  }
  lastMorvaneDamage_ = d;
}

Attack Match::MorvanePickAttack() {
  const Attack attack = patterns_.Next(level_);
  ShowMessage(AttackBanner(attack), MessageKind::MorvaneSide);
  if (EarnsAnnouncementPoints(LastMoveForRules())) AddToScore(AnnouncementPoints);
  host_.PlaySoundEffect(SoundCue::MorvaneAnnouncesAttack);
  return attack;
}

void Match::BuildAttackPatterns() { patterns_.Build(random_); }

// ---- The board ----

void Match::ShowMessage(const std::string& text, MessageKind kind) { view_.ShowMessage(text, kind); }

void Match::SetScore(std::int16_t points) {
  score_ = points;
  view_.ShowScore(score_);
}

void Match::AddToScore(int change) {
  SetScore(static_cast<std::int16_t>(std::clamp(score_ + change, INT16_MIN, INT16_MAX)));
}

void Match::SetPlayerLife(std::int16_t life) {
  bars_.player.life = life;
  ShowLives();
}

void Match::SetMorvaneLife(std::int16_t life) {
  bars_.morvane.life = life;
  ShowLives();
}

void Match::ShowLives() {
  view_.ShowLifeBars(bars_);
  scheduler_.TickLifeBars(LifeBarTickMs);
}

bool Match::AnimateLifeBars() {
  // The bars fill fast while no turn is under way and move slowly during a fight.
  const int speed = turn_ == TurnState::NoTurn ? FillingBarSpeed : FightingBarSpeed;
  const LifeBars shown = bars_;
  if (bars_.Step(speed)) {
    if (bars_ == shown) return false;
    view_.ShowLifeBars(bars_);
    return true;
  }
  scheduler_.StopLifeBars();
  // The bars stand still between fights: either side may move first, each as likely.
  if (turn_ == TurnState::NoTurn) {
    BeginTurn(static_cast<engine::TurnState>(DrawWhole(random_, 2, Number(TurnState::PlayersTurn))));
  }
  return true;
}

// ---- Years and screens ----

void Match::FinishLoading() {
  messageDelay_ = FastMessageDelay;
  view_.ShowLoading(false);
  // The title menu appearing for the first time ends the loading picture; it brings no music of its own.
  if (screen_ == Screen::Loading) {
    screen_ = Screen::Title;
    view_.ShowScreen(Screen::Title);
  }
}

void Match::ChooseFastMessages(bool fast) { messageDelay_ = fast ? FastMessageDelay : SlowMessageDelay; }

void Match::StartGame(bool newGame) {
  if (newGame) {
    level_ = FirstLevel;
    score_ = 0;
    levelStartScore_ = 0;
  }
  host_.SelectMusic(YearMusic(level_));
  view_.ShowLoading(false);
  ShowScreen(Screen::Play);
  turn_ = TurnState::NoTurn;
  StartLevel(level_);
}

void Match::StartNewGameClicked() {
  host_.PlaySoundEffect(SoundCue::Click);
  view_.ShowLoading(true);
  RepaintAndLetEventsRun();
  StartGame(true);
}

void Match::ContinueGameClicked() {
  if (!canContinue_) return;
  host_.PlaySoundEffect(SoundCue::Click);
  view_.ShowLoading(true);
  RepaintAndLetEventsRun();
  StartGame(false);
}

void Match::ExitGameClicked() {
  host_.PlaySoundEffect(SoundCue::Click);
  LeaveGame();
  CloseMainWindow();
}

bool Match::WindowClosing() { return LeaveGame(); }

void Match::GiveBonus() {
  // The bonus is paid on the life the player's bar moves toward, not on its current width.
  const int fifths = static_cast<int>(std::floor(PlayerLife() / 5.0));
  const auto bonus = static_cast<std::int16_t>(fifths * BonusPerFiveLife);
  if (bonus > 0) {
    AddToScore(bonus);
    ShowMessage("You received *" + std::to_string(bonus) + "* Bonus Points!", MessageKind::Announcement);
  } else {
    ShowMessage("You didn't receive any Bonus Points.", MessageKind::Announcement);
  }
  ScheduleStep(DecidedDelay(), {Step::NextLevel});
}

void Match::NextLevel() {
  levelStartScore_ = score_;
  if (level_ < LastLevel) {
    // A change of year keeps the play screen; the music follows once the new year is set up.
    StartLevel(static_cast<std::int16_t>(level_ + 1));
    host_.SelectMusic(YearMusic(level_));
  } else {
    ShowVictoryScreen();
  }
}

void Match::ShowGameOverScreen() {
  ShowScreen(Screen::GameOver);
  LetEventsRunThenSelectMusic(MusicTrack::GameOver);
}

void Match::ShowVictoryScreen() {
  turn_ = TurnState::NoTurn;
  ShowScreen(Screen::Victory);
  LetEventsRunThenSelectMusic(MusicTrack::Victory);
}

void Match::ShowTitleScreen() {
  ShowScreen(startUpDone_ ? Screen::Title : Screen::Loading);
  // No step of a fight runs on the title screen.
  scheduler_.StopLifeBars();
  CancelSteps();
  gameActive_ = false;
  LetEventsRunThenSelectMusic(MusicTrack::Title);
}

bool Match::LeaveGame() {
  host_.SelectMusic(MusicTrack::Silence);
  if (gameActive_) {
    ShowTitleScreen();
    return true;
  }
  return false;
}

void Match::DoneClicked() {
  gameActive_ = false;
  LeaveGame();
  CloseMainWindow();
  view_.EndProgram();
}

void Match::RepaintAndLetEventsRun() {
  view_.Repaint();
  view_.LetEventsRun();
}

void Match::ShowScreen(Screen screen) {
  screen_ = screen;
  ++screenChanges_;
  view_.ShowScreen(screen);
}

void Match::LetEventsRunThenSelectMusic(MusicTrack track) {
  const std::uint32_t shown = screenChanges_;
  RepaintAndLetEventsRun();
  if (screenChanges_ == shown) host_.SelectMusic(track);
}

void Match::CloseMainWindow() {
  // The main window is the program's only window: once it closes, the program is over.
  if (view_.CloseWindow()) view_.EndProgram();
}

}  // namespace engine

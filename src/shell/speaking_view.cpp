// What speech says at each thing the fight shows and at each key the player uses to ask, passed on
// unchanged to the window's view.
#include "shell/speaking_view.h"

#include <utility>

#include "platform/page_controls.h"

namespace shell {
namespace {

const char* const MoveKeys = "1 Dodge, 2 Punch, 3 Power-Punch, 4 Recovery, 5 Kick, 6 Power-Kick";
const char* const AskingKeys =
    "L lives, S score, Y year, H keys, R repeat, B back, N next, X quiet, F faster, D slower, V short or full, "
    "Control S speech";

// What each picture shows, for a player who cannot see it: said when its screen shows, kept short, since
// the fight waits for it.
const char* const TitlePicture = "Picture: you on guard, Morvane aiming her bow, a cracked heart between you.";
const char* const YearPictures[] = {
    "Picture: a spring dance under a mirror ball; you on guard, Morvane in wings taking aim.",
    "Picture: an autumn fair in a park at dusk; you jab, Morvane dodges.",
    "Picture: a rooftop in a thunderstorm; you kick as Morvane looses an arrow.",
    "Picture: a frozen lake under the northern lights; Morvane hurls ice hearts, you dodge.",
    "Picture: fireworks over a clock tower at midnight; you throw an uppercut, Morvane blocks.",
};
const char* const GameOverPicture = "Picture: you lie knocked flat, Morvane laughs in a red spotlight.";
const char* const VictoryPicture = "Picture: you hold up the trophy, Morvane flies off in a huff.";

bool IsPlayScreen(engine::Screen screen) {
  return screen == engine::Screen::Play || screen == engine::Screen::GameOver || screen == engine::Screen::Victory;
}

}  // namespace

void SpeakingView::Listen(const engine::Match& match, const Settings& settings) {
  match_ = &match;
  form_.FocusMoved = [this] {
    // The focus leaves the game only where a page surrounds it, for the page's own controls.
    narrator_.Say(
        form_.ActiveControl ? DescribeControl(*form_.ActiveControl) : "Out of the game, on the page's own controls.",
        Cut::Focus);
  };
  form_.OtherKey = [this](forms::Key key, bool ctrl) { return KeyPressed(key, ctrl); };
  const std::pair<forms::CheckBox*, const bool*> boxes[] = {{&form_.MusicEnabled, &settings.music},
                                                            {&form_.SoundEnabled, &settings.sound},
                                                            {&form_.FastMessage, &settings.fastMessages}};
  for (const auto& boxAndSetting : boxes) {
    forms::CheckBox* box = boxAndSetting.first;
    const bool* setting = boxAndSetting.second;
    box->Click = [this, box, setting, clicked = box->Click] {
      if (clicked) clicked();
      narrator_.Say(box->Caption + (*setting ? ", checked" : ", not checked"), Cut::Focus);
    };
  }
  for (std::int16_t m = 1; m <= engine::MoveCount; ++m) {
    forms::Label& label = form_.Action(static_cast<engine::Move>(m));
    label.Click = [this, clicked = label.Click] {
      const engine::TurnState turn = match_->Turn();
      if (clicked) clicked();
      if (turn != engine::TurnState::PlayersTurn) SayRefusedMove(turn);
    };
  }
}

void SpeakingView::SwitchSpeech(bool on) {
  narrator_.SwitchOn(on);
  if (narrator_.On()) SayScreen();
}

void SpeakingView::ShowMessage(const std::string& text, engine::MessageKind kind) {
  shown_.ShowMessage(text, kind);
  if (text == engine::YourTurnMessage || text == engine::MorvanesTurnMessage) refusalSaid_.clear();
  const std::string said = shortSpeech_ ? ShortMessage(text, kind) : SpokenMessage(text, kind);
  if (!said.empty()) narrator_.Say(said, IsChatter(text, kind) ? Cut::Chatter : Cut::Message);
}

void SpeakingView::ShowScore(std::int16_t score) {
  shown_.ShowScore(score);
  ShowState();
}

void SpeakingView::ShowLifeBars(const engine::LifeBars& bars) {
  shown_.ShowLifeBars(bars);
  ShowState();
}

void SpeakingView::ShowState() {
  if (!match_) return;
  const std::string state = IsPlayScreen(ScreenShown()) && match_->Level() >= engine::FirstLevel
                                ? YearText() + ". " + Lives() + " " + ScoreText()
                                : std::string("No fight under way.");
  if (state == stateShown_) return;
  stateShown_ = state;
  platform::ShowStatus(state);
}

void SpeakingView::ShowYear(std::int16_t level) {
  shown_.ShowYear(level);
  std::string text = "Year " + std::string(engine::Years[static_cast<std::size_t>(level - 1)]) + ".";
  if (!movesNamed_ && !shortSpeech_) text += std::string(" Keys: ") + MoveKeys + ". H says all keys.";
  movesNamed_ = true;
  // After the news: the bonus is heard whole before the next year.
  narrator_.Say(text, Cut::Screen);
  SayPicture(YearPictures[static_cast<std::size_t>(level - 1)]);
}

void SpeakingView::ShowScreen(engine::Screen screen) {
  shown_.ShowScreen(screen);
  if (screen == screenTold_) return;
  screenTold_ = screen;
  ShowState();
  // The play screen is told by its year, which follows at once.
  if (screen != engine::Screen::Play && screen != engine::Screen::Loading) SayScreen();
}

void SpeakingView::SayScreen() {
  // A new screen waits for the news before it: the last blow of a fight is heard before "Game over.".
  const Cut cut = Cut::Screen;
  switch (ScreenShown()) {
    case engine::Screen::Loading:
      // The title follows in a moment.
      break;
    case engine::Screen::Title: {
      movesNamed_ = false;
      std::string text = "Title. Tab moves, Enter presses, H says the keys.";
      if (form_.ActiveControl) text += " " + DescribeControl(*form_.ActiveControl) + ".";
      narrator_.Say(text, cut);
      SayPicture(TitlePicture);
      break;
    }
    case engine::Screen::Play:
      narrator_.Say(YearText() + ".", cut);
      break;
    case engine::Screen::GameOver:
      narrator_.Say("Game over. T tries this year again, Q quits to the title.", cut);
      SayPicture(GameOverPicture);
      break;
    case engine::Screen::Victory:
      narrator_.Say("Victory! Enter ends the game.", cut);
      SayPicture(VictoryPicture);
      break;
  }
}

void SpeakingView::SayPicture(const char* description) {
  if (!shortSpeech_) narrator_.Say(description, Cut::AfterNews);
}

void SpeakingView::SayRefusedMove(engine::TurnState turn) {
  std::string why;
  switch (turn) {
    case engine::TurnState::MorvanesTurn:
      why = "Not your turn: Morvane is attacking.";
      break;
    case engine::TurnState::PlayersMoveUnderWay:
      why = "Not yet: your move is under way.";
      break;
    default:
      why = "Not yet: wait for your turn.";
  }
  // The sound tells at once, at every press, that the key was refused; the reason waits for the news being
  // said, and is said once until the turn changes hands: a player who presses again and again has heard
  // it, and each saying would hold up the fight.
  if (narrator_.On() && PlayCue) PlayCue(engine::SoundCue::MoveRefused);
  if (why != refusalSaid_ && narrator_.Say(why, Cut::Answer)) refusalSaid_ = why;
}

bool SpeakingView::KeyPressed(forms::Key key, bool ctrl) {
  if (ctrl) {
    if (key != forms::CharacterKey('s')) return false;
    SwitchSpeech(!narrator_.On());
    return true;
  }
  if (!narrator_.On()) return false;
  const char c = static_cast<char>(key);
  switch (c) {
    case 'r':
      narrator_.RepeatLast();
      return true;
    case 'b':
      narrator_.Review(-1);
      return true;
    case 'n':
      narrator_.Review(1);
      return true;
    case 'x':
      narrator_.Silence();
      return true;
    case 'f':
      narrator_.ChangeRate(1);
      return true;
    case 'd':
      narrator_.ChangeRate(-1);
      return true;
    case 'v':
      shortSpeech_ = !shortSpeech_;
      narrator_.Say(shortSpeech_ ? "Short speech. V for full." : "Full speech. V for short.", Cut::AfterNews);
      return true;
    default:
      break;
  }
  std::string answer;
  if (c == 'l') {
    answer = Lives();
  } else if (c == 's') {
    answer = ScoreText();
  } else if (c == 'y') {
    answer = YearText() + ".";
  } else if (c == 'h') {
    answer = KeysHelp();
  } else if (c >= '1' && c <= '6') {
    // A move key where no move can be chosen at all.
    answer = IsPlayScreen(ScreenShown()) ? "No moves now. H says the keys." : "No fight under way.";
  } else {
    return false;
  }
  // The answer waits for the news being said; the same answer still to be said is not said again.
  if (!narrator_.StillSaying(answer)) narrator_.Say(answer, Cut::Answer);
  return true;
}

std::string SpeakingView::Lives() const {
  if (!IsPlayScreen(ScreenShown())) return "No fight under way.";
  return "You " + std::to_string(match_->PlayerLife()) + ", Morvane " + std::to_string(match_->MorvaneLife()) + ".";
}

std::string SpeakingView::ScoreText() const { return "Score " + std::to_string(match_->Score()) + "."; }

std::string SpeakingView::YearText() const {
  if (match_->Level() < engine::FirstLevel) return "No year begun yet";
  const std::string year = engine::Years[static_cast<std::size_t>(match_->Level() - 1)];
  return IsPlayScreen(ScreenShown()) ? "Year " + year : "Continue Game goes on in year " + year;
}

std::string SpeakingView::KeysHelp() const {
  std::string keys;
  switch (ScreenShown()) {
    case engine::Screen::Loading:
    case engine::Screen::Title:
      keys = "Tab and Shift Tab move, Enter or Space presses, Escape leaves the game";
      break;
    case engine::Screen::Play:
      keys = std::string(MoveKeys) + ", Escape back to the title";
      break;
    case engine::Screen::GameOver:
      keys = "T try again, Q quit to the title";
      break;
    case engine::Screen::Victory:
      keys = "Enter ends the game";
      break;
  }
  return "Keys: " + keys + ". " + AskingKeys + ".";
}

}  // namespace shell

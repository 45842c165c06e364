// What speech says at each thing the fight shows and at each key the player uses to ask, passed on
// unchanged to the window's view.
#include "shell/speaking_view.h"

namespace shell {
namespace {

// These words repeat the keys set up in DesignKeyboard and the captions of the action labels. The
// next line does the same for the keys answered in KeyPressed. Neither follows a change there by
// itself.
const char* const MoveKeys = "1 Dodge, 2 Punch, 3 Power-Punch, 4 Recovery, 5 Kick, 6 Power-Kick";
const char* const AskingKeys = "L lives, S score, Y year, H keys, Control S speech";

bool IsPlayScreen(engine::Screen screen) {
  return screen == engine::Screen::Play || screen == engine::Screen::GameOver || screen == engine::Screen::Victory;
}

}  // namespace

// Must run before anything that reads the match, and the match must outlive this view, since only
// its address is kept. It wraps the click handlers found at the time of the call, so the game's
// own handlers have to be in place first. A second call would wrap them again and speak twice.
void SpeakingView::Listen(const engine::Match& match) {
  match_ = &match;
  form_.FocusMoved = [this] {
    // The focus leaves the game only where a page surrounds it, for the page's own controls.
    narrator_.Say(
        form_.ActiveControl ? DescribeControl(*form_.ActiveControl) : "Out of the game, on the page's own controls.",
        Cut::Everything);
  };
  form_.OtherKey = [this](forms::Key key, bool ctrl) { return KeyPressed(key, ctrl); };
  for (forms::CheckBox* box : {&form_.MusicEnabled, &form_.SoundEnabled, &form_.FastMessage}) {
    box->Click = [this, box, clicked = box->Click] {
      if (clicked) clicked();
      narrator_.Say(box->Caption + (box->Value != 0 ? ", checked" : ", not checked"), Cut::Everything);
    };
  }
  for (std::int16_t m = 1; m <= engine::MoveCount; ++m) {
    forms::Label& label = form_.Action(static_cast<engine::Move>(m));
    label.Click = [this, clicked = label.Click] {
      // The turn is noted before the game's handler runs, because that handler may change it. Read
      // afterwards, an accepted move could be reported as refused.
      const engine::TurnState turn = match_->TurnState;
      if (clicked) clicked();
      if (turn != engine::TurnState::PlayersTurn) SayRefusedMove(turn);
    };
  }
}

void SpeakingView::SwitchSpeech(bool on) {
  narrator_.SwitchOn(on);
  // The screen's description does not interrupt, so it follows the words that say how to switch
  // speech off.
  if (narrator_.On()) SayScreen(false);
}

void SpeakingView::ShowMessage(const std::string& text, engine::MessageKind kind) {
  shown_.ShowMessage(text, kind);
  narrator_.Say(SpokenMessage(text, kind), IsChatter(text, kind) ? Cut::Chatter : Cut::Message);
}

void SpeakingView::ShowYear(std::int16_t level) {
  shown_.ShowYear(level);
  // Levels count from 1 and the years from 0, so level 1 reads the first entry; a level below 1
  // must not reach this line. The move keys are named only with the first year after the title,
  // and later years are kept short.
  std::string text = "Year " + std::string(engine::Years[static_cast<std::size_t>(level - 1)]) + ".";
  if (!movesNamed_) text += std::string(" Keys: ") + MoveKeys + ". H says all keys.";
  movesNamed_ = true;
  narrator_.Say(text, Cut::Everything);
}

void SpeakingView::ShowScreen(engine::Screen screen) {
  shown_.ShowScreen(screen);
  // The window is updated on every call, but speech ignores a repeat of the screen it already
  // knows.
  if (screen == screen_) return;
  screen_ = screen;
  // The play screen is told by its year, which follows at once.
  if (screen != engine::Screen::Play && screen != engine::Screen::Loading) SayScreen(true);
}

void SpeakingView::ShowLoading(bool loading) {
  shown_.ShowLoading(loading);
  // The title menu appearing for the first time ends the loading.
  if (!loading && screen_ == engine::Screen::Loading) {
    // The screen is set by hand here, so a later end of loading finds it changed and does not
    // announce the title again.
    screen_ = engine::Screen::Title;
    SayScreen(true);
  }
}

void SpeakingView::SayScreen(bool interrupt) {
  const Cut cut = interrupt ? Cut::Everything : Cut::Message;
  switch (screen_) {
    case engine::Screen::Loading:
      // The title follows in a moment.
      break;
    case engine::Screen::Title: {
      // Returning to the title makes the next year shown name the move keys again.
      movesNamed_ = false;
      std::string text = "Title. Tab moves, Enter presses, H says the keys.";
      if (form_.ActiveControl) text += " " + DescribeControl(*form_.ActiveControl) + ".";
      narrator_.Say(text, cut);
      break;
    }
    case engine::Screen::Play:
      narrator_.Say(YearText() + ".", cut);
      break;
    case engine::Screen::GameOver:
      narrator_.Say("Game over. T tries this year again, Q quits to the title.", cut);
      break;
    case engine::Screen::Victory:
      narrator_.Say("Victory! Enter ends the game.", cut);
      break;
  }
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
  // Keys pressed again and again while the same reason is still being said add nothing.
  if (!narrator_.StillSaying(why)) narrator_.Say(why, Cut::Everything);
}

// Returns true when the key was used here. Control S works with speech off, as it must to switch
// it on; the other keys are then passed over. Without Control, S asks for the score.
bool SpeakingView::KeyPressed(forms::Key key, bool ctrl) {
  if (ctrl) {
    if (key != forms::CharacterKey('s')) return false;
    SwitchSpeech(!narrator_.On());
    return true;
  }
  if (!narrator_.On()) return false;
  const char c = static_cast<char>(key);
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
    answer = IsPlayScreen(screen_) ? "No moves now. H says the keys." : "No fight under way.";
  } else {
    return false;
  }
  // Holding a key down does not restart an answer that is still being spoken. A changed answer,
  // such as a new score, is a different text and cuts in at once.
  if (!narrator_.StillSaying(answer)) narrator_.Say(answer, Cut::Everything);
  return true;
}

std::string SpeakingView::Lives() const {
  if (!IsPlayScreen(screen_)) return "No fight under way.";
  return "You " + std::to_string(match_->PlayerLife()) + ", Morvane " + std::to_string(match_->MorvaneLife()) + ".";
}

std::string SpeakingView::ScoreText() const { return "Score " + std::to_string(match_->Score) + "."; }

std::string SpeakingView::YearText() const {
  // This check keeps the index below from going under zero when no year has begun. Outside the
  // play screens the level is where "Continue Game" would resume, and the wording says so.
  if (match_->Level < engine::FirstLevel) return "No year begun yet";
  const std::string year = engine::Years[static_cast<std::size_t>(match_->Level - 1)];
  return IsPlayScreen(screen_) ? "Year " + year : "Continue Game goes on in year " + year;
}

// Each case lists what the keys do on that screen, and the asking keys are added to all of them.
// Keep the words in step with the access keys in DesignKeyboard.
std::string SpeakingView::KeysHelp() const {
  std::string keys;
  switch (screen_) {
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

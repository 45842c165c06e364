// The fight told aloud: a view that passes everything on to the window's view and has the narrator say
// each message, each screen, the focused control, and the answers to the keys that ask for the state.
#pragma once

#include <functional>

#include "engine/fight_view.h"
#include "engine/match.h"
#include "shell/main_form.h"
#include "shell/narrator.h"
#include "shell/settings.h"

namespace shell {

class SpeakingView : public engine::FightView {
 public:
  SpeakingView(engine::FightView& shown, MainForm& form, Narrator& narrator)
      : shown_(shown), form_(form), narrator_(narrator) {}

  // Starts listening to the keyboard, the check boxes and the moves; their handlers must be wired first.
  void Listen(const engine::Match& match, const Settings& settings);
  // Switches speech; once on, it says where the player is.
  void SwitchSpeech(bool on);
  // Plays a sound cue, for the sound of a refused move.
  std::function<void(engine::SoundCue)> PlayCue;

  void ShowMessage(const std::string& text, engine::MessageKind kind) override;
  void ShowScore(std::int16_t score) override;
  void ShowLifeBars(const engine::LifeBars& bars) override;
  void ShowYear(std::int16_t level) override;
  void ShowFightStarted() override { shown_.ShowFightStarted(); }
  void ShowScreen(engine::Screen screen) override;
  void ShowLoading(bool loading) override { shown_.ShowLoading(loading); }
  void Repaint() override { shown_.Repaint(); }
  void LetEventsRun() override { shown_.LetEventsRun(); }
  bool CloseWindow() override { return shown_.CloseWindow(); }
  void EndProgram() override { shown_.EndProgram(); }

  // The answers to the keys that ask: L the lives, S the score, Y the year (no full stop), H the keys of
  // this screen.
  std::string Lives() const;
  std::string ScoreText() const;
  std::string YearText() const;
  std::string KeysHelp() const;

 private:
  // The screen the match shows.
  engine::Screen ScreenShown() const { return match_ ? match_->ScreenShown() : engine::Screen::Loading; }
  bool KeyPressed(forms::Key key, bool ctrl);
  void SayScreen();
  // Keeps the state of the fight as text where the host shows it to its screen reader.
  void ShowState();
  // What the picture of a screen shows; the short way of speaking leaves it out.
  void SayPicture(const char* description);
  // A move key or click that the fight did not take, and why.
  void SayRefusedMove(engine::TurnState turn);

  engine::FightView& shown_;
  MainForm& form_;
  Narrator& narrator_;
  const engine::Match* match_ = nullptr;
  // The screen speech last told, so that a screen shown again is not said again.
  engine::Screen screenTold_ = engine::Screen::Loading;
  // The first year after the title screen also names the move keys.
  bool movesNamed_ = false;
  // The short way of speaking: the essentials of each line, without cue words, pictures or key lists.
  bool shortSpeech_ = false;
  std::string stateShown_;
  // The reason for a refused move said since the turn last changed hands.
  std::string refusalSaid_;
};

}  // namespace shell

// The flow between levels and screens: new and continued games, bonus, next year, game over, victory,
// and every way back to the title screen and out of the program.
#include <cmath>

#include "engine/match.h"

namespace engine {

void Match::StartGame(bool newGame) {
  if (newGame) {
    Level = FirstLevel;
    Score = 0;
    LevelStartScore = 0;
  }
  host_.SelectMusic(YearMusic(Level));
  host_.ShowLoading(false);
  form_.Height = PlayHeightTwips;
  form_.StatBox.Visible = true;
  form_.LinksBox.Visible = false;
  TurnState = TurnState::NoTurn;
  StartLevel(Level);
  form_.PlayArea.Visible = true;
}

void Match::StartNewGameClicked() {
  host_.PlaySoundEffect(SoundCue::Click);
  host_.ShowLoading(true);
  RepaintAndLetEventsRun();
  StartGame(true);
}

void Match::ContinueGameClicked() {
  host_.PlaySoundEffect(SoundCue::Click);
  host_.ShowLoading(true);
  RepaintAndLetEventsRun();
  StartGame(false);
}

void Match::ExitGameClicked() {
  host_.PlaySoundEffect(SoundCue::Click);
  LeaveGame();
  CloseMainWindow();
}

void Match::WindowClosing(std::int16_t& cancel) { cancel = LeaveGame(); }

void Match::GiveBonus() {
  // The bonus is paid on the life the player's bar moves toward, not on its current width.
  const int fifths = static_cast<int>(std::floor(PlayerLifeValue() / 5.0));
  const auto bonus = static_cast<std::int16_t>(fifths * BonusPerFiveLife);
  if (bonus > 0) {
    AddToScore(bonus);
    ShowMessage("You received *" + std::to_string(bonus) + "* Bonus Points!", MessageKind::Announcement);
  } else {
    ShowMessage("You didn't receive any Bonus Points.", MessageKind::Announcement);
  }
  ScheduleStep(DecidedDelay(), Step::NextLevel);
}

void Match::NextLevel() {
  LevelStartScore = Score;
  if (Level < LastLevel) {
    // A change of year keeps the play screen; the music follows once the new year is set up.
    StartLevel(static_cast<std::int16_t>(Level + 1));
    host_.SelectMusic(YearMusic(Level));
  } else {
    ShowVictoryScreen();
  }
}

void Match::ShowGameOverScreen() {
  form_.InfoText.Visible = false;
  form_.PlayArea.Picture = form_.OverPic.Picture;
  for (forms::Label& action : form_.Actions) action.Visible = false;
  form_.Action(Move::QuitPlaying).Visible = true;
  form_.Action(Move::TryAgain).Visible = true;
  RepaintAndLetEventsRun();
  host_.SelectMusic(MusicTrack::GameOver);
}

void Match::ShowVictoryScreen() {
  TurnState = TurnState::NoTurn;
  form_.InfoText.Visible = false;
  form_.PlayArea.Picture = form_.WinPic.Picture;
  for (forms::Label& action : form_.Actions) action.Visible = false;
  form_.Action(Move::Done).Visible = true;
  RepaintAndLetEventsRun();
  host_.SelectMusic(MusicTrack::Victory);
}

void Match::ShowTitleScreen() {
  form_.Height = StartUpDone != 0 ? TitleHeightTwips : LoadingHeightTwips;
  form_.StatBox.Visible = false;
  form_.LinksBox.Visible = true;
  form_.PlayArea.Visible = false;
  form_.InfoText.Visible = false;
  // No step of a fight runs on the title screen.
  form_.LifeBarTimer.SetEnabled(false);
  form_.StepTimer.SetEnabled(false);
  GameActive = 0;
  RepaintAndLetEventsRun();
  host_.SelectMusic(MusicTrack::Title);
}

std::int16_t Match::LeaveGame() {
  host_.SelectMusic(MusicTrack::Silence);
  if (GameActive == 1) {
    ShowTitleScreen();
    return 1;
  }
  const std::string path = host_.TempDir() + InstructionsFileName;
  if (host_.FileExists(path) > 0) host_.Kill(path);
  return 0;
}

void Match::DoneClicked() {
  GameActive = 0;
  LeaveGame();
  CloseMainWindow();
  loop_.Quit();
}

void Match::RepaintAndLetEventsRun() {
  loop_.Refresh();
  loop_.DoEvents();
}

void Match::CloseMainWindow() {
  // The main window is the program's only window: once it closes, the program is over.
  if (forms::CloseForm(form_)) loop_.Quit();
}

}  // namespace engine

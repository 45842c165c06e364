// The flow between levels and screens: new and continued games, bonus, next year, game over, victory,
// and every way back to the title screen and out of the program.
#include <cmath>

#include "engine/morvane.h"

namespace {

// The window's outer heights in twips: the picture alone, with the links strip, with the status panel.
constexpr int LoadingHeight = 5775;
constexpr int TitleHeight = 6255;
constexpr int PlayHeight = 7125;

}  // namespace

void Morvane::StartGame(bool newGame) {
  if (newGame) {
    Level = 1;
    Score = 0;
    LevelStartScore = 0;
  }
  host_.SelectMusic(static_cast<std::int16_t>(Level + 1));
  host_.ShowLoading(false);
  form_.Height = PlayHeight;
  form_.StatBox.Visible = true;
  form_.LinksBox.Visible = false;
  TurnState = 0;
  StartLevel(Level);
  form_.PlayArea.Visible = true;
}

void Morvane::Command1_Click() {
  host_.PlaySoundEffect(3);
  host_.ShowLoading(true);
  RepaintAndLetEventsRun();
  StartGame(true);
}

void Morvane::Command3_Click() {
  host_.PlaySoundEffect(3);
  host_.ShowLoading(true);
  RepaintAndLetEventsRun();
  StartGame(false);
}

void Morvane::Command4_Click() {
  host_.PlaySoundEffect(3);
  LeaveGame();
  CloseMainWindow();
}

void Morvane::Form_Unload(std::int16_t& Cancel) { Cancel = LeaveGame(); }

void Morvane::GiveBonus() {
  // The bonus is paid on the life the player's bar moves toward, not on its current width.
  const int fifths = static_cast<int>(std::floor(PlayerLifeValue() / 5.0));
  const auto bonus = static_cast<std::int16_t>(fifths * 10);
  if (bonus > 0) {
    AddToScore(bonus);
    ShowMessage("You received *" + std::to_string(bonus) + "* Bonus Points!", Announcement);
  } else {
    ShowMessage("You didn't receive any Bonus Points.", Announcement);
  }
  ScheduleStep(DecidedDelay(), "NEXTLEVEL");
}

void Morvane::NextLevel() {
  LevelStartScore = Score;
  if (Level < 5) {
    // A change of year keeps the play screen; the music follows once the new year is set up.
    StartLevel(static_cast<std::int16_t>(Level + 1));
    host_.SelectMusic(static_cast<std::int16_t>(Level + 1));
  } else {
    ShowVictoryScreen();
  }
}

void Morvane::ShowGameOverScreen() {
  form_.InfoText.Visible = false;
  form_.PlayArea.Picture = form_.OverPic.Picture;
  for (int i : {0, 1, 2, 3, 4, 5, 8}) form_.Action[i].Visible = false;
  form_.Action[6].Visible = true;
  form_.Action[7].Visible = true;
  RepaintAndLetEventsRun();
  host_.SelectMusic(8);
}

void Morvane::ShowVictoryScreen() {
  TurnState = 0;
  form_.InfoText.Visible = false;
  form_.PlayArea.Picture = form_.WinPic.Picture;
  for (forms::Label& action : form_.Action) action.Visible = false;
  form_.Action[8].Visible = true;
  RepaintAndLetEventsRun();
  host_.SelectMusic(9);
}

void Morvane::ShowTitleScreen() {
  form_.Height = StartUpDone != 0 ? TitleHeight : LoadingHeight;
  form_.StatBox.Visible = false;
  form_.LinksBox.Visible = true;
  form_.PlayArea.Visible = false;
  form_.InfoText.Visible = false;
  // No step of a fight runs on the title screen.
  form_.Timer1.SetEnabled(false);
  form_.Timer2.SetEnabled(false);
  GameActive = 0;
  RepaintAndLetEventsRun();
  host_.SelectMusic(7);
}

std::int16_t Morvane::LeaveGame() {
  host_.SelectMusic(0);
  if (GameActive == 1) {
    ShowTitleScreen();
    return 1;
  }
  const std::string path = host_.TempDir() + "brimmock.txt";
  if (host_.FileExists(path) > 0) host_.Kill(path);
  return 0;
}

void Morvane::DoneClicked() {
  GameActive = 0;
  LeaveGame();
  CloseMainWindow();
  loop_.Quit();
}

void Morvane::RepaintAndLetEventsRun() {
  loop_.Refresh();
  loop_.DoEvents();
}

void Morvane::CloseMainWindow() {
  // The main window is the program's only window: once it closes, the program is over.
  if (forms::CloseForm(form_)) loop_.Quit();
}

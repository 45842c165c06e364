// Start-up and the one-time loading: the title picture with the loading banner and the title music
// first, then everything else on LifeBarTimer's first tick, then the title menu.
#include <memory>

#include "shell/game.h"
#include "shell/picture_store.h"

namespace shell {

void Game::StartUp() {
  MainForm& f = Window;
  services_.random.Seed(-loop_.Clock().SecondsSinceMidnight());
  Speaking.ShowLoading(true);
  f.LoadingShadow.Caption = "Loading...\rPlease Wait.";
  f.LoadingBanner.Caption = f.LoadingShadow.Caption;
  // The black text lies just below and right of the white text as its shadow.
  f.LoadingBanner.Left = 150;
  f.LoadingBanner.Top = 220;
  f.LoadingShadow.Left = f.LoadingBanner.Left + 4;
  f.LoadingShadow.Top = f.LoadingBanner.Top + 3;
  f.PlayArea.Left = 0;
  f.PlayArea.Top = 0;
  f.PlayArea.AutoSize = true;
  f.LinksBox.Left = 0;
  f.LinksBox.Top = 360;
  Files.TempDir = Files.FindTempDir();
  Match.ShowTitleScreen();
  Timers.TickLoadingAfter(engine::LoadingTickMs);
  Match.FinishStartUp();
}

void Game::LoadAssets() {
  MainForm& f = Window;
  f.LifeBarTimer.SetEnabled(false);
  {
    // The picture store exists only while its pictures are handed on; they stay where they go.
    const auto store = std::make_unique<PictureStore>();
    for (int i = 0; i < 5; ++i) f.ScenePic[i].Picture = store->Pictures[i].Picture;
    f.OverPic.Picture = store->Pictures[5].Picture;
    f.WinPic.Picture = store->Pictures[6].Picture;
    for (std::size_t i = 1; i < f.Actions.size(); ++i) {
      f.Actions[i].Pointer = forms::MousePointer::Custom;
      f.Actions[i].MouseIcon = f.Action(engine::Move::Dodge).MouseIcon;
    }
    Match.BuildAttackPatterns();
    Files.WriteResourceFile(Files.TempDir + InstructionsFileName, InstructionsResource);
  }
  Sounds.LoadBuffers(services_.resources);
  f.LoadingShadow.Visible = false;
  f.LoadingBanner.Visible = false;
  f.Height = TitleHeightTwips;
  loop_.Refresh();
  loop_.DoEvents();
  Match.FinishLoading();
  loop_.Refresh();
  if (TitleMenuShown && !Ending()) TitleMenuShown();
}

}  // namespace shell

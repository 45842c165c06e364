// Start-up and the one-time loading: the title picture with the loading banner and the title music
// first, then everything else on Timer1's first tick, then the title menu.
#include <memory>

#include "shell/game.h"
#include "shell/picture_store.h"

namespace shell {

void Game::StartUp() {
  MainForm& f = Form1;
  services_.random.Seed(-loop_.Clock().SecondsSinceMidnight());
  ShowLoading(true);
  f.Label1.Caption = "Loading...\rPlease Wait.";
  f.Label2.Caption = f.Label1.Caption;
  // The black text lies just below and right of the white text as its shadow.
  f.Label2.Left = 150;
  f.Label2.Top = 220;
  f.Label1.Left = f.Label2.Left + 4;
  f.Label1.Top = f.Label2.Top + 3;
  f.PlayArea.Left = 0;
  f.PlayArea.Top = 0;
  f.PlayArea.AutoSize = true;
  f.LinksBox.Left = 0;
  f.LinksBox.Top = 360;
  Files.TempDir = Files.FindTempDir();
  Match.ShowTitleScreen();
  Match.GameActive = 0;
  f.Timer1.SetInterval(100);
  f.Timer1.SetEnabled(true);
  Match.StartUpDone = -1;
}

void Game::LoadAssets() {
  MainForm& f = Form1;
  f.Timer1.SetEnabled(false);
  {
    // The picture store exists only while its pictures are handed on; they stay where they go.
    const auto store = std::make_unique<PicForm>();
    for (int i = 0; i < 5; ++i) f.ScenePic[i].Picture = store->Image1[i].Picture;
    f.OverPic.Picture = store->Image1[5].Picture;
    f.WinPic.Picture = store->Image1[6].Picture;
    for (int i = 1; i <= 8; ++i) {
      f.Action[i].Pointer = forms::MousePointer::Custom;
      f.Action[i].MouseIcon = f.Action[0].MouseIcon;
    }
    Match.BuildAttackPatterns();
    Files.WriteResourceFile(Files.TempDir + "brimmock.txt", 14);
  }
  Match.MessageDelay = 1000;
  Sounds.LoadBuffers(services_.resources);
  f.Label1.Visible = false;
  f.Label2.Visible = false;
  f.Height = 6255;
  loop_.Refresh();
  loop_.DoEvents();
  ShowLoading(false);
  loop_.Refresh();
}

}  // namespace shell

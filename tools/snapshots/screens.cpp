// Each screen of the window as the game shows it, with the widgets' states set by hand: the title while
// loading, the title menu, the play screen at a level's start and mid-fight, game over and victory.
#include "screens.h"

#include <cstdint>

#include "forms/form.h"
#include "platform/embedded_files.h"
#include "shell/main_window.h"

namespace snapshots {

namespace {

// Outer heights of the window by state: the menu needs 480 more than the loading title, and the
// play screen another 870.
constexpr int OuterHeightLoading = 5775;
constexpr int OuterHeightTitle = 6255;
constexpr int OuterHeightPlay = 7125;

// A 480 by 360 stand-in: a diagonal-striped gradient in the given hue, so stacking stays visible.
forms::Picture TestPicture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  auto image = std::make_shared<forms::ImageData>();
  image->Width = 480;
  image->Height = 360;
  image->Pixels.resize(480 * 360);
  for (int y = 0; y < 360; ++y) {
    for (int x = 0; x < 480; ++x) {
      // Brightens from 96 at the top to 223 at the bottom, and every other 24-pixel diagonal
      // stripe adds 24. The most is 247, so a scaled channel stays within 255.
      const int shade = 96 + (y * 128) / 360 + (((x + y) / 24) % 2 ? 24 : 0);
      auto scale = [&](std::uint8_t c) { return static_cast<std::uint32_t>(c * shade / 255); };
      // Packed as 0xRRGGBB. For the title's hue 64, 96, 255 the top left pixel has shade 96,
      // giving 24, 36 and 96, or 0x182460.
      image->Pixels[static_cast<std::size_t>(y) * 480 + x] = scale(r) << 16 | scale(g) << 8 | scale(b);
    }
  }
  return image;
}

// Never fails: a picture that is absent or cannot be decoded is replaced by the striped one in the
// given hue, and its name is added to the list for the caller to report.
forms::Picture Load(const char* name, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                    std::vector<std::string>& missing) {
  if (forms::Picture picture = forms::LoadPicture(platform::FindEmbeddedFile(name))) return picture;
  missing.emplace_back(name);
  return TestPicture(r, g, b);
}

// The menu widgets and the two loading labels are never shown together. The casts give the braced
// list one element type, since the widgets are of different classes.
void ShowMenu(MainForm& f, bool menu) {
  for (forms::Widget* w : {static_cast<forms::Widget*>(&f.Command1), static_cast<forms::Widget*>(&f.Command2),
                           static_cast<forms::Widget*>(&f.Command3), static_cast<forms::Widget*>(&f.Command4),
                           static_cast<forms::Widget*>(&f.Label10), static_cast<forms::Widget*>(&f.Label12),
                           static_cast<forms::Widget*>(&f.MusicEnabled), static_cast<forms::Widget*>(&f.SoundEnabled),
                           static_cast<forms::Widget*>(&f.FastMessage)}) {
    w->Visible = menu;
  }
  f.Label1.Visible = !menu;
  f.Label2.Visible = !menu;
}

// Undoes the visibility PlayScreen sets, but leaves Command3.Enabled alone. TitleContinue and
// PlayScreen turn that on and no screen turns it off, so on a reused form the plain menu has to
// come before them.
void TitleScreen(MainForm& f, int outerHeight, bool menu) {
  f.Height = outerHeight;
  f.StatBox.Visible = false;
  f.LinksBox.Visible = true;
  f.PlayArea.Visible = false;
  f.InfoText.Visible = false;
  ShowMenu(f, menu);
}

void TitleLoading(MainForm& f) { TitleScreen(f, OuterHeightLoading, false); }
void TitleMenu(MainForm& f) { TitleScreen(f, OuterHeightTitle, true); }
void TitleContinue(MainForm& f) {
  TitleMenu(f);
  f.Command3.Enabled = true;
}

// The play screen of a year with its score and the bars' current widths.
void PlayScreen(MainForm& f, int level, const char* score, int morvaneBar, int playerBar) {
  // Level runs from 1 to 5: it picks ScenePic[level - 1] and the year, so 1 shows 1996 and 5 shows
  // 2000. The score is shown as passed, already padded with dots to five characters.
  ShowMenu(f, true);
  f.Command3.Enabled = true;
  f.Height = OuterHeightPlay;
  f.StatBox.Visible = true;
  f.LinksBox.Visible = false;
  f.PlayArea.Visible = true;
  f.PlayArea.Picture = f.ScenePic[level - 1].Picture;
  f.InfoText.Visible = true;
  for (int i = 0; i < 9; ++i) f.Action[i].Visible = i < 6;
  f.LevelNum.Caption = std::to_string(1995 + level);
  f.ScoreNum.Caption = score;
  f.MorvaneLife.Width = morvaneBar;
  f.PlayerLife.Width = playerBar;
}

// The kind indexes the four colours directly and must be 0 to 3; 1 is white, 2 bluish and 3
// reddish.
void Message(MainForm& f, const char* text, int kind) {
  static constexpr forms::Color Backgrounds[] = {{240, 240, 240}, {255, 255, 255}, {224, 224, 255}, {255, 224, 224}};
  f.InfoText.Caption = text;
  f.InfoText.BackColor = Backgrounds[kind];
}

void PlayStart(MainForm& f) {
  PlayScreen(f, 1, "....0", 0, 0);
  Message(f, "LEVEL 1: PREPARE TO FIGHT!", 1);
}
void PlayAnnouncement(MainForm& f) {
  PlayScreen(f, 3, "..745", 0, 95);
  Message(f, "You Have DEFEATED Morvane!!!", 1);
}
void PlayPlayerSide(MainForm& f) {
  PlayScreen(f, 3, "..745", 118, 95);
  Message(f, "You hit Morvane for 8 Damage!", 2);
}
// Follows on from the player's side: the bar drops from 95 to 83, the 12 points the message names.
void PlayMorvaneSide(MainForm& f) {
  PlayScreen(f, 3, "..760", 118, 83);
  Message(f, "Morvane hits you for 12 Damage!", 3);
}

// PlayScreen goes first because it sets the scene picture, the message and the first six actions,
// all of which are then overridden. Only actions 6 and 7 remain.
void GameOver(MainForm& f) {
  PlayScreen(f, 2, "..385", 64, 0);
  f.InfoText.Visible = false;
  f.PlayArea.Picture = f.OverPic.Picture;
  for (int i = 0; i < 9; ++i) f.Action[i].Visible = i == 6 || i == 7;
}

// Built like GameOver, on the last level with Morvane's bar empty; action 8 alone is left.
void Victory(MainForm& f) {
  PlayScreen(f, 5, ".2895", 0, 140);
  f.InfoText.Visible = false;
  f.PlayArea.Picture = f.WinPic.Picture;
  for (int i = 0; i < 9; ++i) f.Action[i].Visible = i == 8;
}

}  // namespace

Pictures LoadPictures() {
  Pictures p;
  p.Title = Load("pictures/title.jpg", 64, 96, 255, p.Missing);
  for (int i = 0; i < 5; ++i) {
    const std::string name = "pictures/scene" + std::to_string(i + 1) + ".jpg";
    p.Scenes[i] =
        Load(name.c_str(), static_cast<std::uint8_t>(40 * i), 200, static_cast<std::uint8_t>(255 - 40 * i), p.Missing);
  }
  p.GameOver = Load("pictures/gameover.jpg", 255, 48, 32, p.Missing);
  p.Victory = Load("pictures/victory.jpg", 255, 208, 32, p.Missing);
  return p;
}

// Has to run before any screen function, as those copy their pictures out of ScenePic, OverPic and
// WinPic. The design comes first so that the positions set here are not overwritten by it.
void PrepareWindow(MainForm& f, const Pictures& pictures) {
  shell::DesignMainForm(f);
  f.Picture = pictures.Title;
  for (int i = 0; i < 5; ++i) f.ScenePic[i].Picture = pictures.Scenes[i];
  f.OverPic.Picture = pictures.GameOver;
  f.WinPic.Picture = pictures.Victory;
  f.Label1.Caption = "Loading...\rPlease Wait.";
  f.Label2.Caption = f.Label1.Caption;
  f.Label2.Left = 150;
  f.Label2.Top = 220;
  // The same text 4 to the right and 3 down, at 154, 223, making a shadow pair; Label2 must be
  // placed first.
  f.Label1.Left = f.Label2.Left + 4;
  f.Label1.Top = f.Label2.Top + 3;
  f.PlayArea.Left = 0;
  f.PlayArea.Top = 0;
  f.PlayArea.AutoSize = true;
  f.LinksBox.Left = 0;
  f.LinksBox.Top = 360;
}

// Built on the first call and kept for the rest of the program, so the reference stays valid. Each
// entry pairs a name with the function that sets a prepared form to that state.
const std::vector<Screen>& AllScreens() {
  static const std::vector<Screen> screens = {
      {"title-loading", TitleLoading}, {"title-menu", TitleMenu},        {"title-continue", TitleContinue},
      {"play-start", PlayStart},       {"play-kind1", PlayAnnouncement}, {"play-kind2", PlayPlayerSide},
      {"play-kind3", PlayMorvaneSide}, {"game-over", GameOver},          {"victory", Victory},
  };
  return screens;
}

}  // namespace snapshots

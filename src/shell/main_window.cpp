// The main window as designed: places in twips (15 to the pixel), captions, colours and fonts.
#include "shell/main_window.h"

#include "forms/form.h"
#include "platform/embedded_files.h"
#include "shell/cursors.h"

namespace shell {

using forms::Alignment;
using forms::BackStyle;
using forms::Color;
using forms::Font;
using forms::Px;

namespace {

constexpr Color Black{0, 0, 0};
constexpr Color White{255, 255, 255};
constexpr Color Yellow{255, 255, 0};
constexpr Color Green{0, 255, 0};
constexpr Color LightRed{255, 192, 192};
constexpr Color LightBlue{192, 192, 255};
constexpr Color LightOrange{255, 224, 192};
constexpr Color Grey{192, 192, 192};
constexpr Color DarkRed{128, 0, 0};
constexpr Color DarkGrey{64, 64, 64};

void Place(forms::Widget& w, int left, int top, int width, int height) {
  w.Left = Px(left);
  w.Top = Px(top);
  w.Width = Px(width);
  w.Height = Px(height);
}

// A label with its text drawn straight onto what lies behind it.
void ClearLabel(forms::Label& label, const std::string& caption, Color fore, Alignment align, Font font) {
  label.Caption = caption;
  label.ForeColor = fore;
  label.BackStyle = BackStyle::Transparent;
  label.Alignment = align;
  label.Font = std::move(font);
}

void Bar(forms::Shape& shape, Color fill, Color border, int borderWidth = 1) {
  shape.FillColor = fill;
  shape.BorderColor = border;
  shape.BorderWidth = borderWidth;
}

void DesignLinksStrip(MainForm& f) {
  Place(f.LinksBox, 0, 6720, 7215, 495);
  f.LinksBox.BackColor = Black;
  const Font small{"MS Sans Serif", 8.25f, true, false};
  const Font link{"MS Sans Serif", 8.25f, true, true};
  struct Entry {
    forms::Label& label;
    std::string caption;
    Color fore;
    Font font;
    int left, top, width, height;
  } entries[] = {
      {f.Label16, "Brimmock is freeware: copy it and share it with your friends!", Grey, small, 75, 240, 6990, 195},
      {f.Label3, "Visit us on the web at", LightRed, small, 240, 0, 1860, 195},
      {f.Label4, HomePageLabel(HomePageAddress()), LightOrange, link, 2160, 0, 1845, 195},
      {f.Label5, "or email", LightRed, small, 4080, 0, 705, 195},
      {f.Label6, ContactEmail(), LightOrange, link, 4800, 0, 2115, 195},
  };
  for (Entry& e : entries) {
    Place(e.label, e.left, e.top, e.width, e.height);
    e.label.Caption = e.caption;
    e.label.ForeColor = e.fore;
    e.label.BackColor = Black;
    e.label.BackStyle = BackStyle::Opaque;
    e.label.Font = e.font;
    e.label.AutoSize = true;
    f.LinksBox.Add(e.label);
  }
  f.Label16.AutoSize = false;
  f.Label16.Alignment = Alignment::Center;
}

void DesignPlayArea(MainForm& f) {
  Place(f.PlayArea, 120, 120, 1815, 855);
  Place(f.InfoText, 240, 4680, 6735, 480);
  f.InfoText.Caption = "The play-by-play will go here";
  f.InfoText.BackColor = forms::SystemColors::Window;
  f.InfoText.ForeColor = forms::SystemColors::WindowText;
  f.InfoText.BackStyle = BackStyle::Opaque;
  f.InfoText.BorderStyle = forms::BorderStyle::FixedSingle;
  f.InfoText.Alignment = Alignment::Center;
  f.InfoText.Font = Font{"MS Serif", 18.0f, true, false};
  f.PlayArea.Add(f.InfoText);
}

void DesignStatusPanel(MainForm& f) {
  Place(f.StatBox, 0, 5400, 7215, 1335);
  f.StatBox.BackColor = Black;

  struct Move {
    const char* caption;
    int left, top, width, height;
  } const moves[9] = {
      {"Dodge", 3720, 480, 735, 240},        {"Punch", 4680, 480, 675, 240},
      {"Power-Punch", 5520, 480, 1395, 240}, {"Recovery", 3720, 840, 1035, 240},
      {"Kick", 5040, 840, 465, 240},         {"Power-Kick", 5760, 840, 1185, 240},
      {"Quit Playing", 4680, 840, 1275, 240}, {"Try Again", 4800, 480, 1035, 240},
      {"DONE", 4605, 480, 1485, 555},
  };
  for (int i = 0; i < 9; ++i) {
    forms::Label& a = f.Action[i];
    Place(a, moves[i].left, moves[i].top, moves[i].width, moves[i].height);
    ClearLabel(a, moves[i].caption, i == 8 ? Yellow : Green, Alignment::Center,
               Font{"MS Sans Serif", i == 8 ? 24.0f : 9.75f, true, true});
    a.AutoSize = true;
  }
  // Stacking as designed: the labels of the game-over and victory screens lie in front of the moves.
  for (int i : {8, 7, 6, 3, 5, 4, 1, 2, 0}) f.StatBox.Add(f.Action[i]);

  Place(f.Label13, 3600, 120, 3495, 255);
  ClearLabel(f.Label13, "Select an action from the following list:", Grey, Alignment::Center,
             Font{"MS Sans Serif", 8.25f, true, false});
  Place(f.ScoreNum, 2640, 120, 855, 255);
  ClearLabel(f.ScoreNum, "....0", White, Alignment::Left, Font{"Courier New", 12.0f, true, false});
  Place(f.Label11, 1680, 75, 855, 255);
  ClearLabel(f.Label11, "Score:", Yellow, Alignment::Right, Font{"MS Sans Serif", 12.0f, true, false});
  Place(f.LevelNum, 960, 120, 735, 255);
  ClearLabel(f.LevelNum, "1", White, Alignment::Left, Font{"Courier New", 12.0f, true, false});
  Place(f.Label9, 120, 75, 735, 255);
  ClearLabel(f.Label9, "Year:", Yellow, Alignment::Right, Font{"MS Sans Serif", 12.0f, true, false});
  Place(f.PlayerLife, 840, 840, 75, 135);
  Bar(f.PlayerLife, Color{0, 0, 255}, Color{0, 0, 255});
  Place(f.MorvaneLife, 840, 600, 75, 135);
  Bar(f.MorvaneLife, Color{255, 0, 0}, Color{255, 0, 0});
  Place(f.Label8, 120, 795, 615, 255);
  ClearLabel(f.Label8, "You:", LightBlue, Alignment::Right, Font{"MS Sans Serif", 8.25f, true, false});
  Place(f.Label7, 0, 555, 735, 255);
  ClearLabel(f.Label7, "Morvane:", LightRed, Alignment::Right, Font{"MS Sans Serif", 8.25f, true, false});
  Place(f.Shape2, 840, 600, 2655, 135);
  Bar(f.Shape2, DarkRed, Color{255, 0, 0});
  Place(f.Shape3, 840, 840, 2655, 135);
  Bar(f.Shape3, Color{0, 0, 128}, Color{0, 0, 255});
  Place(f.Shape1, 3600, 360, 3495, 855);
  Bar(f.Shape1, DarkGrey, Color{0, 128, 0}, 2);
  Place(f.Shape4, 120, 480, 3495, 615);
  Bar(f.Shape4, DarkGrey, Color{0, 128, 0}, 2);

  for (forms::Widget* w : std::initializer_list<forms::Widget*>{
           &f.Label13, &f.ScoreNum, &f.Label11, &f.LevelNum, &f.Label9, &f.PlayerLife, &f.MorvaneLife, &f.Label8,
           &f.Label7, &f.Shape2, &f.Shape3, &f.Shape1, &f.Shape4}) {
    f.StatBox.Add(*w);
  }
}

void DesignTitleMenu(MainForm& f) {
  const Font buttonFont{"MS Sans Serif", 12.0f, true, false};
  struct Button {
    forms::CommandButton& button;
    const char* caption;
    int top;
  } buttons[] = {{f.Command1, "Start New Game", 3270},
                 {f.Command3, "Continue Game", 3780},
                 {f.Command2, "Instructions/Story", 4260},
                 {f.Command4, "Exit Game", 4740}};
  for (Button& b : buttons) {
    Place(b.button, 1950, b.top, 2415, 375);
    b.button.Caption = b.caption;
    b.button.Font = buttonFont;
    b.button.Visible = false;
  }
  f.Command3.Enabled = false;

  struct Box {
    forms::CheckBox& box;
    const char* caption;
    int top;
  } boxes[] = {{f.MusicEnabled, "Music Enabled?", 4080},
               {f.SoundEnabled, "Sound Effects?", 4440},
               {f.FastMessage, "Fast Messages?", 4800}};
  for (Box& b : boxes) {
    Place(b.box, 4560, b.top, 2175, 255);
    b.box.Caption = b.caption;
    b.box.Value = 1;
    b.box.ForeColor = White;
    b.box.BackColor = DarkRed;
    b.box.Font = Font{"MS Sans Serif", 9.75f, true, false};
  }

  const Font bannerFont{"Arial", 36.0f, true, false};
  Place(f.Label2, 120, 4440, 7095, 840);
  ClearLabel(f.Label2, "Loading... Please Wait", White, Alignment::Center, bannerFont);
  f.Label2.AutoSize = true;
  Place(f.Label1, 120, 4560, 7095, 840);
  ClearLabel(f.Label1, "Loading... Please Wait", Black, Alignment::Center, bannerFont);
  f.Label1.AutoSize = true;
  Place(f.Label12, 4440, 3600, 2415, 375);
  ClearLabel(f.Label12, "-(SETTINGS)-", Yellow, Alignment::Center, Font{"MS Sans Serif", 13.5f, true, false});
  Place(f.Label10, 4440, 3240, 2415, 255);
  ClearLabel(f.Label10, "Brimmock Version 1.0", White, Alignment::Center, Font{"MS Sans Serif", 8.25f, true, false});
  f.Label10.WordWrap = true;
}

}  // namespace

std::string HomePageAddress() { return BRIMMOCK_HOME_PAGE; }
std::string ContactEmail() { return BRIMMOCK_EMAIL; }

std::string HomePageLabel(const std::string& address) {
  std::string shown = address;
  if (const auto scheme = shown.find("://"); scheme != std::string::npos) shown.erase(0, scheme + 3);
  while (!shown.empty() && shown.back() == '/') shown.pop_back();
  return shown;
}

void DesignMainForm(MainForm& f) {
  f.Caption = "Brimmock - a freeware game by Bramblewick Softworks";
  f.Width = 7200;
  f.Height = 7035 + forms::Form::FramePixels * forms::TwipsPerPixel;
  f.Picture = forms::LoadPicture(platform::FindEmbeddedFile("pictures/title.jpg"));
  f.Icon = forms::LoadPicture(platform::FindEmbeddedFile("icon/brimmock.png"));

  DesignLinksStrip(f);
  DesignPlayArea(f);
  for (int i = 0; i < 5; ++i) {
    Place(f.ScenePic[i], 4680 + 480 * i, 120, 495, 375);
    f.ScenePic[i].Visible = false;
  }
  DesignStatusPanel(f);
  Place(f.OverPic, 3600, 480, 495, 375);
  f.OverPic.Visible = false;
  DesignTitleMenu(f);
  Place(f.WinPic, 4080, 480, 495, 375);
  f.WinPic.Visible = false;

  // The window's children in the design's stacking order, front first.
  f.Add(f.LinksBox);
  f.Add(f.PlayArea);
  for (int i = 4; i >= 0; --i) f.Add(f.ScenePic[i]);
  f.Add(f.StatBox);
  f.Add(f.OverPic);
  for (forms::Widget* w : std::initializer_list<forms::Widget*>{
           &f.Command1, &f.Command3, &f.Command2, &f.Command4, &f.MusicEnabled, &f.SoundEnabled, &f.FastMessage,
           &f.WinPic, &f.Label2, &f.Label1, &f.Label12, &f.Label10}) {
    f.Add(*w);
  }

  ApplyDesignCursors(f);

  // Timer1 carries "BEGIN" so that its first tick runs the one-time loading; no timer has an interval yet.
  f.Timer1.Tag = "BEGIN";
}

}  // namespace shell

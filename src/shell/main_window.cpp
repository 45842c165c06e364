// The main window as designed: places in twips (15 to the pixel), captions, colours and fonts.
#include "shell/main_window.h"

#include <vector>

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

// Colour components run red, green, blue, from 0 to 255, as pure red and pure green below show.
constexpr Color Black{0, 0, 0};
constexpr Color White{255, 255, 255};
constexpr Color Yellow{255, 255, 0};
constexpr Color Green{0, 255, 0};
constexpr Color LightRed{255, 192, 192};
constexpr Color LightBlue{192, 192, 255};
constexpr Color LightOrange{255, 224, 192};
constexpr Color Grey{192, 192, 192};
// Two places share this colour: the empty part of Morvane's life bar and the background of the
// three settings boxes. Changing it here repaints both.
constexpr Color DarkRed{128, 0, 0};
constexpr Color DarkGrey{64, 64, 64};

// Takes a place in design twips and stores it through Px, so the tables below can stay in twips.
// At 15 twips to the pixel, a width of 7215 is 481 pixels. For a widget inside a picture box, left
// and top count from that box, not from the window.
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

// Serves the life bars, their backdrops and the two panel frames alike. The default border width
// of 1 is for the bars; the frames pass 2.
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
  // Each entry refers to one of the form's own labels, so the loop below changes the form itself
  // and not a copy. The places count from the strip's corner: the intro texts and links share the
  // row at 0, and the notice sits at 240 beneath them.
  struct Entry {
    forms::Label& label;
    std::string caption;
    Color fore;
    Font font;
    int left, top, width, height;
  } entries[] = {
      {f.FreewareNotice, "Brimmock is freeware: copy it and share it with your friends!", Grey, small, 75, 240, 6990,
       195},
      {f.HomePageIntro, "Visit us on the web at", LightRed, small, 240, 0, 1860, 195},
      {f.HomePageLink, HomePageLabel(HomePageAddress()), LightOrange, link, 2160, 0, 1845, 195},
      {f.EmailIntro, "or email", LightRed, small, 4080, 0, 705, 195},
      {f.EmailLink, ContactEmail(), LightOrange, link, 4800, 0, 2115, 195},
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
  // This has to follow the loop, which turns AutoSize on for every entry. The notice keeps its
  // fixed width of 6990 so that centring has room to work in; a label shrunk to its text would sit
  // at the left edge.
  f.FreewareNotice.AutoSize = false;
  f.FreewareNotice.Alignment = Alignment::Center;
}

// The line's place is meant for the full play picture of 480 by 360 pixels, or 7200 by 5400 twips:
// its lower edge is 4680 + 480 = 5160. The box itself gets only 1815 by 855 here, so the line
// falls within it only after the box has been enlarged.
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

  // Row i belongs to Actions[i], so the rows must keep the order of engine::ActionIndex: the six
  // moves, then quit, try again and done. The last three rows reuse the area of the moves. A new
  // action label needs a row here too, since the loop below runs to ActionLabelCount.
  struct Move {
    const char* caption;
    int left, top, width, height;
  } const moves[9] = {
      {"Dodge", 3720, 480, 735, 240},         {"Punch", 4680, 480, 675, 240},
      {"Power-Punch", 5520, 480, 1395, 240},  {"Recovery", 3720, 840, 1035, 240},
      {"Kick", 5040, 840, 465, 240},          {"Power-Kick", 5760, 840, 1185, 240},
      {"Quit Playing", 4680, 840, 1275, 240}, {"Try Again", 4800, 480, 1035, 240},
      {"DONE", 4605, 480, 1485, 555},
  };
  for (int i = 0; i < engine::ActionLabelCount; ++i) {
    // Only the "DONE" label differs in looks: yellow at 24 points, where the other eight are green
    // at 9.75.
    const bool done = i == static_cast<int>(engine::ActionIndex(engine::Move::Done));
    forms::Label& a = f.Actions[i];
    Place(a, moves[i].left, moves[i].top, moves[i].width, moves[i].height);
    ClearLabel(a, moves[i].caption, done ? Yellow : Green, Alignment::Center,
               Font{"MS Sans Serif", done ? 24.0f : 9.75f, true, true});
    a.AutoSize = true;
  }
  // Stacking as designed: the labels of the game-over and victory screens lie in front of the moves.
  for (int i : {8, 7, 6, 3, 5, 4, 1, 2, 0}) f.StatBox.Add(f.Actions[i]);

  Place(f.ActionPrompt, 3600, 120, 3495, 255);
  ClearLabel(f.ActionPrompt, "Select an action from the following list:", Grey, Alignment::Center,
             Font{"MS Sans Serif", 8.25f, true, false});
  Place(f.ScoreNum, 2640, 120, 855, 255);
  ClearLabel(f.ScoreNum, "....0", White, Alignment::Left, Font{"Courier New", 12.0f, true, false});
  Place(f.ScoreCaption, 1680, 75, 855, 255);
  ClearLabel(f.ScoreCaption, "Score:", Yellow, Alignment::Right, Font{"MS Sans Serif", 12.0f, true, false});
  Place(f.LevelNum, 960, 120, 735, 255);
  ClearLabel(f.LevelNum, "1", White, Alignment::Left, Font{"Courier New", 12.0f, true, false});
  Place(f.YearCaption, 120, 75, 735, 255);
  ClearLabel(f.YearCaption, "Year:", Yellow, Alignment::Right, Font{"MS Sans Serif", 12.0f, true, false});
  // The life bar starts 75 twips (5 pixels) wide, with the same left edge, top and height as its
  // backdrop of 2655 twips (177 pixels). Keep the two in line when moving either, or the bar no
  // longer covers the start of its backdrop.
  Place(f.PlayerLife, 840, 840, 75, 135);
  Bar(f.PlayerLife, Color{0, 0, 255}, Color{0, 0, 255});
  Place(f.MorvaneLife, 840, 600, 75, 135);
  Bar(f.MorvaneLife, Color{255, 0, 0}, Color{255, 0, 0});
  Place(f.PlayerLifeCaption, 120, 795, 615, 255);
  ClearLabel(f.PlayerLifeCaption, "You:", LightBlue, Alignment::Right, Font{"MS Sans Serif", 8.25f, true, false});
  Place(f.MorvaneLifeCaption, 0, 555, 735, 255);
  ClearLabel(f.MorvaneLifeCaption, "Morvane:", LightRed, Alignment::Right, Font{"MS Sans Serif", 8.25f, true, false});
  Place(f.MorvaneLifeBackdrop, 840, 600, 2655, 135);
  Bar(f.MorvaneLifeBackdrop, DarkRed, Color{255, 0, 0});
  Place(f.PlayerLifeBackdrop, 840, 840, 2655, 135);
  Bar(f.PlayerLifeBackdrop, Color{0, 0, 128}, Color{0, 0, 255});
  Place(f.MoveListFrame, 3600, 360, 3495, 855);
  Bar(f.MoveListFrame, DarkGrey, Color{0, 128, 0}, 2);
  Place(f.LifeBarsFrame, 120, 480, 3495, 615);
  Bar(f.LifeBarsFrame, DarkGrey, Color{0, 128, 0}, 2);

  // Containers take their children front first, so order matters here. The life bars come before
  // their backdrops, and the filled frames come last. The move list's frame spans 3600 to 7095
  // across and 360 to 1215 down, which takes in all nine action labels; added earlier, it would
  // cover them.
  for (forms::Widget* w : std::initializer_list<forms::Widget*>{
           &f.ActionPrompt, &f.ScoreNum, &f.ScoreCaption, &f.LevelNum, &f.YearCaption, &f.PlayerLife, &f.MorvaneLife,
           &f.PlayerLifeCaption, &f.MorvaneLifeCaption, &f.MorvaneLifeBackdrop, &f.PlayerLifeBackdrop, &f.MoveListFrame,
           &f.LifeBarsFrame}) {
    f.StatBox.Add(*w);
  }
}

void DesignTitleMenu(MainForm& f) {
  const Font buttonFont{"MS Sans Serif", 12.0f, true, false};
  struct Button {
    forms::CommandButton& button;
    const char* caption;
    int top;
  } buttons[] = {{f.StartNewGame, "Start New Game", 3270},
                 {f.ContinueGame, "Continue Game", 3780},
                 {f.InstructionsButton, "Instructions/Story", 4260},
                 {f.ExitGame, "Exit Game", 4740}};
  for (Button& b : buttons) {
    Place(b.button, 1950, b.top, 2415, 375);
    b.button.Caption = b.caption;
    b.button.Font = buttonFont;
    b.button.Visible = false;
  }
  f.ContinueGame.Enabled = false;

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
    // Drawn checked, as the settings start; the game shows its own settings on them.
    b.box.Value = true;
    b.box.ForeColor = White;
    b.box.BackColor = DarkRed;
    b.box.Font = Font{"MS Sans Serif", 9.75f, true, false};
  }

  const Font bannerFont{"Arial", 36.0f, true, false};
  Place(f.LoadingBanner, 120, 4440, 7095, 840);
  ClearLabel(f.LoadingBanner, "Loading... Please Wait", White, Alignment::Center, bannerFont);
  f.LoadingBanner.AutoSize = true;
  Place(f.LoadingShadow, 120, 4560, 7095, 840);
  ClearLabel(f.LoadingShadow, "Loading... Please Wait", Black, Alignment::Center, bannerFont);
  f.LoadingShadow.AutoSize = true;
  Place(f.SettingsCaption, 4440, 3600, 2415, 375);
  ClearLabel(f.SettingsCaption, "-(SETTINGS)-", Yellow, Alignment::Center, Font{"MS Sans Serif", 13.5f, true, false});
  Place(f.VersionCaption, 4440, 3240, 2415, 255);
  // The version is the build's, the one the packages and the changelog carry.
  ClearLabel(f.VersionCaption, "Brimmock Version " BRIMMOCK_VERSION, White, Alignment::Center,
             Font{"MS Sans Serif", 8.25f, true, false});
  f.VersionCaption.WordWrap = true;
}

// The title menu's tab stops from top to bottom: the buttons, then the settings, then the two links. The
// focus starts on "Start New Game" and shows there, so the first key a player presses does what the
// window shows. The keys of the fight and of the end screens press their labels as a click would.
void DesignKeyboard(MainForm& f) {
  // The tab list, the focus and the access keys all hold addresses of widgets inside this form, so
  // the form must stay where it is in memory once it has been designed.
  f.TabOrder = {&f.StartNewGame, &f.ContinueGame, &f.InstructionsButton, &f.ExitGame, &f.MusicEnabled,
                &f.SoundEnabled, &f.FastMessage,  &f.HomePageLink,       &f.EmailLink};
  f.ActiveControl = &f.StartNewGame;
  f.FocusRectShown = true;
  // The digit is the label's index plus one: i = 0 gives key 1 for "Dodge", and i = 5 gives key 6
  // for "Power-Kick". The spoken key list in the speaking view repeats this order in words, so the
  // two must change together. The sum yields digits only up to nine moves.
  for (int i = 0; i < engine::MoveCount; ++i)
    f.AccessKeys[forms::CharacterKey(static_cast<char>('1' + i))] = &f.Actions[i];
  f.AccessKeys[forms::CharacterKey('t')] = &f.Action(engine::Move::TryAgain);
  f.AccessKeys[forms::CharacterKey('q')] = &f.Action(engine::Move::QuitPlaying);
  f.AccessKeys[forms::Key::Enter] = &f.Action(engine::Move::Done);
}

}  // namespace

// A picture of the window design with its larger renderings for larger windows, where the program has them.
// The larger renderings stay encoded until a larger window first shows them: decoded, the three sizes of
// every picture would take about 80 MB and a good part of the start.
namespace {

// For "title" the paths are "pictures/2x/title.jpg" and "pictures/3x/title.jpg". Each span only
// points at the embedded bytes, and each factor gets its entry without a look at what the lookup
// returned.
std::vector<std::pair<int, std::span<const std::uint8_t>>> LargerRenderings(const std::string& name) {
  std::vector<std::pair<int, std::span<const std::uint8_t>>> larger;
  for (int factor : {2, 3}) {
    larger.emplace_back(factor,
                        platform::FindEmbeddedFile("pictures/" + std::to_string(factor) + "x/" + name + ".jpg"));
  }
  return larger;
}

}  // namespace

forms::Picture LoadDesignPicture(const std::string& name) {
  return forms::WithEncodedLargerSources(forms::LoadPicture(platform::FindEmbeddedFile("pictures/" + name + ".jpg")),
                                         LargerRenderings(name));
}

// The scenes and the end pictures show only in play, so a start that never plays never decodes them: seven
// decoded pictures would take about 5 MB and a good part of the loading. The title picture is first drawn
// while the loading tick waits, so decoding it then keeps it out of the time before the window opens.
forms::Picture LoadDesignPictureWhenDrawn(const std::string& name) {
  // The size has to be stated because the picture is not decoded yet and cannot tell it. It must
  // match the files: 480 by 360 pixels is 7200 by 5400 twips, the window's width and the top of
  // the status panel.
  constexpr int kPlayAreaWidth = 480, kPlayAreaHeight = 360;
  return forms::PictureDecodedWhenDrawn(
      kPlayAreaWidth, kPlayAreaHeight, platform::FindEmbeddedFile("pictures/" + name + ".jpg"), LargerRenderings(name));
}

// Both values are macros supplied at build time, and the build fails if either is undefined. The
// same functions feed the labels in the links strip and the calls that open the browser and the
// mail program.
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
  // The form's own size is written in twips as it stands, unlike the widgets' places, which go
  // through Px. The frame allowance below is counted in pixels and so has to be multiplied up to
  // twips.
  f.Width = 7200;
  f.Height = 7035 + forms::Form::FramePixels * forms::TwipsPerPixel;
  f.Picture = LoadDesignPictureWhenDrawn("title");
  f.Icon = forms::LoadPicture(platform::FindEmbeddedFile("icon/brimmock.png"));

  DesignLinksStrip(f);
  DesignPlayArea(f);
  // The holders stand in a row 480 twips apart, from 4680 for the first to 6600 for the fifth.
  // They stay hidden and serve only to hold pictures.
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
  // The banner goes in before its shadow, so the white text lies in front. Both have clear
  // backgrounds, which lets the shadow show around the letters.
  for (forms::Widget* w : std::initializer_list<forms::Widget*>{
           &f.StartNewGame, &f.ContinueGame, &f.InstructionsButton, &f.ExitGame, &f.MusicEnabled, &f.SoundEnabled,
           &f.FastMessage, &f.WinPic, &f.LoadingBanner, &f.LoadingShadow, &f.SettingsCaption, &f.VersionCaption}) {
    f.Add(*w);
  }

  ApplyDesignCursors(f);
  DesignKeyboard(f);
}

}  // namespace shell

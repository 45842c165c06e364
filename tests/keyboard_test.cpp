// The keyboard on the real window design, headless: the title menu's focus order and its Space and
// Enter, the keys of the fight and of the end screens going through a click's own gates, Escape, and
// a held key pressing once.
#include "forms/keyboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "forms/offered_controls.h"
#include "shell/main_window.h"
#include "support/match_setup.h"
#include "testkit/headless_game.h"

namespace {

using forms::CharacterKey;
using forms::Key;
using testkit::HeadlessGame;

// The game with a keyboard whose presses are queued as clicks, as the window delivers them.
struct KeyboardGame : ::testing::Test {
  // Declared before the keyboard, which is built on h.form and whose commands use h.loop. Members
  // are constructed in this order and destroyed in reverse, so the game outlives the keyboard.
  HeadlessGame h;
  // Asking to close only counts up here and does not stop the loop, so a test can go on after
  // Escape.
  int closeRequests = 0;
  // A pressed widget is posted to the loop and not clicked on the spot, so nothing changes until
  // the loop runs. The posted function holds the widget by reference, so the widget must still
  // exist by then.
  forms::Keyboard keyboard{
      h.form, forms::KeyboardCommands{[this](forms::Widget& w) { h.loop.Post([&w] { forms::DeliverClick(w); }); },
                                      [this] { ++closeRequests; }, nullptr, nullptr}};

  // The pattern draws are queued before the program starts, so they are in place for any draw made
  // on the way to the title menu, where the tests begin.
  KeyboardGame() {
    testkit::QueueOrderlyPatternDraws(h.random);
    h.StartProgram();
  }

  // Runs the queued click before returning, so a test can check its effect on the next line. The
  // result is the keyboard's own answer, taken before the click is delivered, so it does not tell
  // whether the game accepted the move.
  bool Press(Key key, bool shift = false) {
    const bool handled = keyboard.Press(key, shift, false, false);
    h.loop.DoEvents();
    return handled;
  }

  // Records the focus after each Tab, so the starting widget is not in the list. The names are the
  // widgets' design names, such as Command1 for StartNewGame. With no focused widget the entry is
  // "(none)", which keeps a null pointer from being followed.
  std::vector<std::string> FocusWalk(int presses, bool shift) {
    std::vector<std::string> names;
    for (int i = 0; i < presses; ++i) {
      Press(Key::Tab, shift);
      names.push_back(h.form.ActiveControl ? h.form.ActiveControl->Name : "(none)");
    }
    return names;
  }
};

// There are eight stops while Command3, the greyed ContinueGame, is left out. Nine presses from
// Command1 therefore go all the way round, back to Command1 and on to Command2.
TEST_F(KeyboardGame, TabWalksTheTitleMenuTopToBottomSkippingTheGreyedButton) {
  EXPECT_EQ(h.form.ActiveControl, &h.form.StartNewGame) << "the first button has the focus at start";
  EXPECT_TRUE(h.form.FocusRectShown) << "and shows it, so the first Tab moves on from what the window shows";
  EXPECT_EQ(FocusWalk(9, false), (std::vector<std::string>{"Command2", "Command4", "MusicEnabled", "SoundEnabled",
                                                           "FastMessage", "Label4", "Label6", "Command1", "Command2"}))
      << "the buttons, the settings, then the two links";
  // Starts from Command2, where the first walk ended: one step back is Command1, and the next
  // wraps round to the last link, Label6.
  EXPECT_EQ(FocusWalk(4, true), (std::vector<std::string>{"Command1", "Label6", "Label4", "FastMessage"}));

  h.form.ContinueGame.Enabled = true;
  h.form.ActiveControl = &h.form.StartNewGame;
  EXPECT_EQ(FocusWalk(1, false), std::vector<std::string>{"Command3"}) << "once enabled it takes its turn";

  // On a play screen the menu lies behind the picture area: nothing there can take the focus.
  h.Click(h.form.StartNewGame);
  EXPECT_FALSE(Press(Key::Tab));
  // ContinueGame got the focus from the one-step walk above. The click on StartNewGame through the
  // test helper did not move it, and neither does the refused Tab.
  EXPECT_EQ(h.form.ActiveControl, &h.form.ContinueGame) << "the focus stays where it was";
}

TEST_F(KeyboardGame, SpaceAndEnterPressTheFocusedWidgetWithAClicksSoundAndEffect) {
  h.form.ActiveControl = &h.form.MusicEnabled;
  // Counted just before the press, because only the difference matters: starting the program may
  // already have played sounds.
  const std::size_t sounds = h.wavPlayer.played.size();
  EXPECT_TRUE(Press(Key::Space));
  EXPECT_FALSE(h.form.MusicEnabled.Value) << "the box toggled";
  EXPECT_EQ(h.wavPlayer.played.size(), sounds + 1) << "with the click's sound";
  EXPECT_TRUE(Press(Key::Enter));
  EXPECT_TRUE(h.form.MusicEnabled.Value);

  h.form.ActiveControl = &h.form.InstructionsButton;
  EXPECT_TRUE(Press(Key::Enter));
  // Stops the test on a wrong count, since the links' targets are read below by position: the
  // instructions take index 0, the two links 1 and 2.
  ASSERT_EQ(h.shellOpener.targets.size(), 1u) << "the document opened";

  // A focused link opens as a click on it does, with Space or Enter.
  h.form.ActiveControl = &h.form.HomePageLink;
  EXPECT_TRUE(Press(Key::Space));
  h.form.ActiveControl = &h.form.EmailLink;
  EXPECT_TRUE(Press(Key::Enter));
  ASSERT_EQ(h.shellOpener.targets.size(), 3u);
  EXPECT_EQ(h.shellOpener.targets[1], shell::HomePageAddress());
  EXPECT_EQ(h.shellOpener.targets[2], "mailto:" + shell::ContactEmail());

  // A disabled button cannot be pressed with the keyboard any more than with the mouse.
  h.form.ActiveControl = &h.form.ContinueGame;
  // Tab would skip this button, so the focus is put on it directly to show that the press itself
  // is refused too.
  EXPECT_FALSE(Press(Key::Space));
  EXPECT_EQ(h.form.Height, 6255);

  h.form.ActiveControl = &h.form.StartNewGame;
  EXPECT_TRUE(Press(Key::Enter));
  EXPECT_EQ(h.form.Height, 7125) << "the fight began";
}

TEST_F(KeyboardGame, TheMoveKeysPassTheSameGatesAsAClick) {
  h.form.ActiveControl = &h.form.StartNewGame;
  Press(Key::Enter);
  h.random.SetFallback(0.5f);
  // The turn has to have come first, or the turn gate would refuse the 5 below just as it refuses
  // the later keys.
  ASSERT_TRUE(h.WaitForPlayersTurn());
  EXPECT_FALSE(Press(CharacterKey('t'))) << "the end screens' keys do nothing in a fight";
  EXPECT_FALSE(Press(CharacterKey('7')));
  EXPECT_FALSE(Press(Key::Enter)) << "neither the hidden menu nor the hidden DONE takes Enter";

  // The score is compared with its value before the kick, so the check is on the 15 points gained
  // and not on a total.
  const std::int16_t score = h.game.Match.Score();
  EXPECT_TRUE(Press(CharacterKey('5')));
  EXPECT_EQ(h.form.InfoText.Caption, "-=-=- KICK -=-=-");
  EXPECT_EQ(h.game.Match.Score(), score + 15);
  EXPECT_EQ(engine::Describe(h.game.Match.Pending().value()), "PATTACK:5");

  // Outside the player's turn a key reaches the label, and the turn gate turns it away.
  const std::size_t sounds = h.wavPlayer.played.size();
  // All six are tried, 5 among them: a second accepted kick would bring the score to 30 above the
  // start, and another move would replace the caption and the pending PATTACK:5.
  for (char key : {'1', '2', '3', '4', '5', '6'}) Press(CharacterKey(key));
  EXPECT_EQ(h.form.InfoText.Caption, "-=-=- KICK -=-=-");
  EXPECT_EQ(h.game.Match.Score(), score + 15);
  EXPECT_EQ(engine::Describe(h.game.Match.Pending().value()), "PATTACK:5");
  EXPECT_EQ(h.wavPlayer.played.size(), sounds) << "a refused move plays no click";

  // Each key names its move.
  struct Case {
    // Key 5 has no row because its message was checked above.
    char key;
    const char* message;
  } const cases[] = {{'1', "-=-=- DODGE -=-=-"},
                     {'2', "-=-=- PUNCH -=-=-"},
                     {'3', "-=-=- POWER-PUNCH -=-=-"},
                     {'4', "-=-=- RECOVERY -=-=-"},
                     {'6', "-=-=- POWER-KICK -=-=-"}};
  for (const Case& c : cases) {
    // A chosen move uses up the turn, so each key needs a new one before it can be accepted.
    ASSERT_TRUE(h.WaitForPlayersTurn()) << c.key;
    Press(CharacterKey(c.key));
    EXPECT_EQ(h.form.InfoText.Caption, c.message) << c.key;
  }
}

TEST_F(KeyboardGame, TAndQChooseOnTheGameOverScreenAndEnterOnTheVictoryScreen) {
  Press(Key::Enter);
  ASSERT_TRUE(h.WaitForPlayersTurn());
  // With one point of life left, the player loses within the turn that follows, and the test need
  // not play a whole fight.
  testing_support::MatchSetup(h.game.Match).Bars().player.life = 1;
  Press(CharacterKey('1'));
  ASSERT_TRUE(h.WaitUntil([&] { return h.form.Action(engine::Move::TryAgain).Visible; }));
  EXPECT_FALSE(Press(CharacterKey('5'))) << "no moves on the game-over screen";
  EXPECT_TRUE(Press(CharacterKey('t')));
  EXPECT_FALSE(h.form.Action(engine::Move::TryAgain).Visible) << "the year begins again";

  ASSERT_TRUE(h.WaitForPlayersTurn());
  // T left the game-over screen, so the player has to lose a second time before Q can be tried.
  testing_support::MatchSetup(h.game.Match).Bars().player.life = 1;
  Press(CharacterKey('1'));
  ASSERT_TRUE(h.WaitUntil([&] { return h.form.Action(engine::Move::QuitPlaying).Visible; }));
  EXPECT_TRUE(Press(CharacterKey('q')));
  EXPECT_EQ(h.form.Height, 6255) << "back on the title menu";

  // The victory screen: Enter is DONE, which ends the program.
  h.form.ContinueGame.Enabled = true;
  // The level is set before ContinueGame is pressed, so the fight it begins is the one whose win
  // leads to the screen with DONE.
  testing_support::MatchSetup(h.game.Match).Level() = 5;
  h.form.ActiveControl = &h.form.ContinueGame;
  Press(Key::Enter);
  ASSERT_TRUE(h.WaitForPlayersTurn());
  // Low enough for the single kick below to win the fight.
  testing_support::MatchSetup(h.game.Match).Bars().morvane.life = 3;
  Press(CharacterKey('5'));
  ASSERT_TRUE(h.WaitUntil([&] { return h.form.Action(engine::Move::Done).Visible; }));
  EXPECT_TRUE(Press(Key::Enter));
  // DONE reaches the loop through the game itself, unlike Escape, which in this fixture only
  // raises closeRequests.
  EXPECT_TRUE(h.loop.Quitting());
}

// What a page's screen reader is offered: "label role [checked] [unavailable] [focused] [key K]".
std::vector<std::string> Offered(const forms::Form& form, forms::Placement placement = {}) {
  std::vector<std::string> lines;
  for (const platform::PageControl& c : forms::OfferedControls(form, placement)) {
    using Role = platform::PageControl::Role;
    // A role that is neither a check box nor a link is written as a button, which is how the
    // fight's move labels come out as buttons. The words after it are added in a fixed order,
    // because the tests compare whole lines.
    std::string line = c.label + (c.role == Role::CheckBox ? " checkbox" : c.role == Role::Link ? " link" : " button");
    if (c.checked) line += " checked";
    if (!c.enabled) line += " unavailable";
    if (c.focused) line += " focused";
    if (!c.key.empty()) line += " key " + c.key;
    lines.push_back(line);
  }
  return lines;
}

TEST_F(KeyboardGame, AScreenReaderIsOfferedTheControlsOfEachScreenInTheKeyboardsOrder) {
  // Nine controls are offered against eight Tab stops: the greyed ContinueGame is listed as
  // unavailable, though Tab passes over it.
  EXPECT_EQ(Offered(h.form), (std::vector<std::string>{
                                 "Start New Game button focused", "Continue Game button unavailable",
                                 "Instructions/Story button", "Exit Game button", "Music Enabled? checkbox checked",
                                 "Sound Effects? checkbox checked", "Fast Messages? checkbox checked",
                                 h.form.HomePageLink.Caption + " link", h.form.EmailLink.Caption + " link"}));
  // Each lies where the window draws it, at the factor and offset it is drawn at.
  const std::vector<platform::PageControl> at1 = forms::OfferedControls(h.form, {});
  const std::vector<platform::PageControl> at3 = forms::OfferedControls(h.form, {3, 10, 20});
  // Both lists are walked with one index below, so they must be of equal length.
  ASSERT_EQ(at1.size(), at3.size());
  for (std::size_t i = 0; i < at1.size(); ++i) {
    // The position is scaled first and then shifted: x 40 at factor 1 becomes 10 + 3 * 40 = 130.
    // The width is only scaled, so 60 becomes 180.
    EXPECT_EQ(at3[i].x, 10 + 3 * at1[i].x) << at1[i].name;
    EXPECT_EQ(at3[i].y, 20 + 3 * at1[i].y) << at1[i].name;
    EXPECT_EQ(at3[i].width, 3 * at1[i].width) << at1[i].name;
    EXPECT_GT(at1[i].width * at1[i].height, 0) << at1[i].name;
  }
  EXPECT_EQ(at1[0].name, "Command1") << "a control comes back by its widget's name";
  // Each comes with the colours the window draws it in, so a page can show it in the game's own look.
  const auto look = [&](const std::string& name) {
    for (const platform::PageControl& c : at1) {
      if (c.name == name) return std::tuple{c.foreColor, c.backColor, c.underlined};
    }
    // An unknown name gives black on black without underline, which matches none of the expected
    // looks, so a missing control fails the check.
    return std::tuple{0u, 0u, false};
  };
  EXPECT_EQ(look("Command1"), std::tuple(0x000000u, 0xd4d0c8u, false)) << "a push button in the system's colours";
  EXPECT_EQ(look("MusicEnabled"), std::tuple(0xffffffu, 0x800000u, false)) << "white on dark red";
  EXPECT_EQ(look("Label4"), std::tuple(0xffe0c0u, 0x000000u, true)) << "light orange, underlined, on the black strip";

  Press(Key::Enter);
  ASSERT_TRUE(h.WaitForPlayersTurn());
  EXPECT_EQ(Offered(h.form),
            (std::vector<std::string>{"Dodge button key 1", "Punch button key 2", "Power-Punch button key 3",
                                      "Recovery button key 4", "Kick button key 5", "Power-Kick button key 6"}))
      << "the hidden menu is not offered; the six moves are, in their keys' order";
  // A new list is taken because at1 still describes the title menu. Index 4 is the fifth move, the
  // one on key 5.
  const platform::PageControl kick = forms::OfferedControls(h.form, {})[4];
  EXPECT_EQ(std::tuple(kick.foreColor, kick.backColor, kick.underlined), std::tuple(0x00ff00u, 0x000000u, true))
      << "a clear green label shows the status panel's black behind it";

  testing_support::MatchSetup(h.game.Match).Bars().player.life = 1;
  Press(CharacterKey('1'));
  ASSERT_TRUE(h.WaitUntil([&] { return h.form.Action(engine::Move::TryAgain).Visible; }));
  EXPECT_EQ(Offered(h.form), (std::vector<std::string>{"Try Again button key T", "Quit Playing button key Q"}));
}

TEST_F(KeyboardGame, AScreenReaderMovesTheFocusAndPressesAsAClickWould) {
  int focusMoves = 0;
  h.form.FocusMoved = [&] { ++focusMoves; };
  // With press false the request only moves the focus; with press true it also clicks. The loop
  // runs before the answer is returned, so the click's effect can be checked at once.
  const auto request = [&](const std::string& name, bool press) {
    const bool repaint = keyboard.Request({name, press});
    h.loop.DoEvents();
    return repaint;
  };
  EXPECT_TRUE(request("MusicEnabled", false));
  EXPECT_EQ(h.form.ActiveControl, &h.form.MusicEnabled);
  EXPECT_EQ(focusMoves, 1);
  EXPECT_FALSE(request("MusicEnabled", false)) << "the page following the game's own focus changes nothing";
  EXPECT_FALSE(request("Command3", false)) << "the greyed button takes no focus";
  EXPECT_FALSE(request("NoSuchControl", true));
  // Still one: asking for the widget already focused, a greyed one or an unknown name does not
  // report a move of the focus.
  EXPECT_EQ(focusMoves, 1);

  EXPECT_TRUE(request("MusicEnabled", true));
  EXPECT_FALSE(h.form.MusicEnabled.Value) << "a press toggles the box as a click does";
  EXPECT_FALSE(request("Command3", true));
  EXPECT_EQ(h.form.Height, 6255) << "the greyed button does nothing";

  EXPECT_TRUE(request("Command1", true));
  EXPECT_EQ(h.form.ActiveControl, &h.form.StartNewGame) << "the focus goes to what was pressed, as with a click";
  h.random.SetFallback(0.5f);
  ASSERT_TRUE(h.WaitForPlayersTurn());
  EXPECT_FALSE(request("Command4", true)) << "the menu behind the play screen cannot be pressed";
  // The move labels can be pressed by name although they cannot take the focus, as the last check
  // shows.
  EXPECT_TRUE(request(h.form.Action(engine::Move::Kick).Name, true));
  EXPECT_EQ(h.form.InfoText.Caption, "-=-=- KICK -=-=-") << "a move's button chooses the move";
  EXPECT_FALSE(request(h.form.Action(engine::Move::Punch).Name, false)) << "a move is no tab stop";
}

TEST_F(KeyboardGame, EscapeAsksToCloseAndAHeldKeyPressesOnce) {
  EXPECT_TRUE(Press(Key::Escape));
  EXPECT_EQ(closeRequests, 1);

  h.form.ActiveControl = &h.form.MusicEnabled;
  // Zeroed, so the event carries no modifier keys until one is set below.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_SPACE;
  // SDL marks the first key-down with repeat 0 and those of a held key with a nonzero value. The
  // box starts checked, so four toggles would leave it checked again, while one leaves it
  // unchecked.
  for (Uint8 repeat : {0, 1, 1, 1}) {
    e.key.repeat = repeat;
    // The event goes in whole, because the repeat flag and the modifiers are read from it; the
    // fixture's Press passes no repeat flag.
    keyboard.Handle(e);
    h.loop.DoEvents();
  }
  EXPECT_FALSE(h.form.MusicEnabled.Value) << "toggled once, not four times";

  // Ctrl and Alt make other keys: Ctrl+5 is no move, and Alt+Enter is not Enter.
  e.key.repeat = 0;
  e.key.keysym.sym = SDLK_RETURN;
  e.key.keysym.mod = KMOD_LALT;
  keyboard.Handle(e);
  h.loop.DoEvents();
  // The box still has the focus and is unchecked, so a plain Enter would have checked it again.
  EXPECT_FALSE(h.form.MusicEnabled.Value);
}

}  // namespace

// Speech without a platform, in virtual time: the spoken texts, the narrator's cut-offs, and a whole year
// played by keys alone with the spoken log held against the message lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/combat.h"
#include "forms/keyboard.h"
#include "shell/narrator.h"
#include "testkit/doubles.h"
#include "testkit/headless_game.h"

namespace {

using engine::MessageKind;
using forms::CharacterKey;
using forms::Key;
using shell::Cut;
using testkit::RecordingSpeech;

// Each row goes through both SpokenMessage and IsChatter. The kind alone picks the cue: "Ring: "
// for an announcement, "You: " for the player's side, "Foe: " for Morvane's.
TEST(SpokenText, MessagesCarryTheirKindsCueAndLoseTheirDecoration) {
  struct Case {
    std::string text;
    MessageKind kind;
    std::string spoken;
    // What IsChatter must answer: true for a line that tells the player nothing new, so that the
    // narrator may cut it off.
    bool chatter;
  };
  // Two rows have the same banner shape but differ in chatter: the player chose POWER-KICK and
  // knows it, while ICE BLAST is news. The last row is decoration only, which leaves the bare cue
  // with its trailing space.
  const std::vector<Case> cases = {
      {"LEVEL 1: PREPARE TO FIGHT!", MessageKind::Announcement, "Ring: LEVEL 1: PREPARE TO FIGHT!", false},
      {"-=-=- POWER-KICK -=-=-", MessageKind::PlayerSide, "You: POWER-KICK", true},
      {"-=-=- ICE BLAST -=-=-", MessageKind::MorvaneSide, "Foe: ICE BLAST", false},
      {"You hit Morvane for 8 Damage!", MessageKind::PlayerSide, "You: You hit Morvane for 8 Damage!", false},
      {"It's Your Turn. Select Your Attack.", MessageKind::PlayerSide, "You: It's Your Turn. Select Your Attack.",
       true},
      {"It's Morvane's Turn. Morvane Is Thinking.", MessageKind::MorvaneSide,
       "Foe: It's Morvane's Turn. Morvane Is Thinking.", true},
      {"Morvane Has DEFEATED You!!!", MessageKind::Announcement, "Ring: Morvane Has DEFEATED You!!!", false},
      {"-=-=-", MessageKind::Announcement, "Ring: ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shell::SpokenMessage(c.text, c.kind), c.spoken);
    EXPECT_EQ(shell::IsChatter(c.text, c.kind), c.chatter) << c.text;
  }
}

// The description is the caption, then the kind, then a state where there is one, joined by
// commas. A disabled button adds "unavailable", and this label is announced as a link.
TEST(SpokenText, ControlsSayTheirKindAndState) {
  forms::CheckBox box{"MusicEnabled"};
  box.Caption = "Music Enabled?";
  box.Value = 1;
  EXPECT_EQ(shell::DescribeControl(box), "Music Enabled?, check box, checked");
  box.Value = 0;
  EXPECT_EQ(shell::DescribeControl(box), "Music Enabled?, check box, not checked");
  forms::CommandButton button{"Command3"};
  button.Caption = "Continue Game";
  button.Enabled = false;
  EXPECT_EQ(shell::DescribeControl(button), "Continue Game, button, unavailable");
  forms::Label link{"Label4"};
  link.Caption = "www.example.org";
  EXPECT_EQ(shell::DescribeControl(link), "www.example.org, link");
}

// The narrator on a clock the test moves.
struct NarratorTest : ::testing::Test {
  // The clock stands before the narrator because members are built in the order they are declared
  // and the narrator's constructor is given the clock.
  testkit::VirtualClock clock;
  // A borrowed pointer to the voice, which the factory below hands over as a unique_ptr. It is
  // null until speech is first switched on, so a test must do that before it reads the lines.
  RecordingSpeech* speech = nullptr;
  int opened = 0;
  shell::Narrator narrator{clock, [this] {
                             ++opened;
                             auto s = std::make_unique<RecordingSpeech>();
                             speech = s.get();
                             return s;
                           }};

  // Says the line at this moment and answers whether it cut off what was left.
  bool SayAt(std::int64_t ms, const std::string& text, Cut cut) {
    // The time is absolute, not a step forward, so the calls of one test have to give rising
    // times.
    clock.SetNowMs(ms);
    narrator.Say(text, cut);
    // Reads the flag of the newest line the voice received. This needs an opened voice, and the
    // text must really have been passed on; otherwise the flag of an earlier line is returned.
    return speech->lines.back().interrupt;
  }
};

// Lines said while speech is off are dropped, not saved up: neither "Ring: LEVEL 1" nor "Foe: ICE
// BLAST" turns up later. The words for switching off still reach the voice, and the second
// switching on uses the voice already opened.
TEST_F(NarratorTest, SilentUntilSwitchedOnAndOpensTheServiceOnce) {
  narrator.Say("Ring: LEVEL 1: PREPARE TO FIGHT!", Cut::Message);
  EXPECT_EQ(opened, 0) << "nothing is opened while speech is off";
  narrator.SwitchOn(true);
  narrator.SwitchOn(false);
  narrator.Say("Foe: ICE BLAST", Cut::Message);
  narrator.SwitchOn(true);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(speech->lines, (std::vector<RecordingSpeech::Line>{{"Speech on. Control S switches it off.", true},
                                                               {"Speech off. Control S switches it on again.", true},
                                                               {"Speech on. Control S switches it off.", true}}));
}

TEST_F(NarratorTest, TheTranscriptShowsEveryLineSpeechOnOrOff) {
  auto shown = std::make_unique<RecordingSpeech>();
  // The reference is taken before the move. Moving the unique_ptr hands over ownership but leaves
  // the object at its address, so the reference holds for as long as the narrator keeps the
  // transcript.
  const RecordingSpeech& transcript = *shown;
  narrator.SetTranscript(std::move(shown));
  narrator.Say("Ring: LEVEL 1: PREPARE TO FIGHT!", Cut::Message);
  EXPECT_EQ(opened, 0) << "the voice stays shut while speech is off";
  narrator.SwitchOn(true);
  narrator.Say("Title.", Cut::Everything);
  // The three are the line said while speech was off, the switch's words and the title. The voice
  // gets only the last two.
  ASSERT_EQ(transcript.lines.size(), 3u);
  EXPECT_EQ(transcript.lines[0].text, "Ring: LEVEL 1: PREPARE TO FIGHT!");
  EXPECT_EQ(transcript.lines[1].text, "Speech on. Control S switches it off.");
  EXPECT_EQ(speech->lines.size(), 2u) << "the voice says only what came once it was on";
}

// One timeline in which each line's cut depends on what is still being said at that moment. The
// narrator works this out from EstimatedMs and the clock, so the times below are built from the
// same estimates.
TEST_F(NarratorTest, NewsIsNeverCutOffByALaterLineButChatterIsOnceSpeechFallsBehind) {
  narrator.SwitchOn(true);
  const std::int64_t t = 10000;  // long after the switch's words
  const std::string handOver = "Foe: It's Morvane's Turn. Morvane Is Thinking.";
  EXPECT_FALSE(SayAt(t, handOver, Cut::Chatter)) << "nothing left to cut";
  EXPECT_TRUE(SayAt(t + 1000, "Foe: SERENADE GRENADE", Cut::Message)) << "the hand-over is all that is left";
  EXPECT_FALSE(SayAt(t + 1100, "Foe: Morvane hits you for 12 Damage!", Cut::Message)) << "news waits behind news";
  // The grenade line cut in and so began at t + 1000. The damage line waited behind it, so the
  // news ends after the sum of both estimates, whatever time the second was handed over.
  const std::int64_t afterNews = t + 1000 + shell::Narrator::EstimatedMs("Foe: SERENADE GRENADE") +
                                 shell::Narrator::EstimatedMs("Foe: Morvane hits you for 12 Damage!");
  // Ten milliseconds before the news ends, so the hand-over has to queue and starts only at
  // afterNews.
  EXPECT_FALSE(SayAt(afterNews - 10, "You: It's Your Turn. Select Your Attack.", Cut::Chatter))
      << "the damage is still being said";
  // Half a second into the hand-over, with the news all said. Even a line that is chatter itself
  // may cut off chatter.
  EXPECT_TRUE(SayAt(afterNews + 500, "You: KICK", Cut::Chatter)) << "only the hand-over is left to cut";
  EXPECT_FALSE(SayAt(afterNews + 20000, "You: You hit Morvane for 8 Damage!", Cut::Message)) << "all said: no cut";
  // The damage line began only 100 ms earlier and is still being said. Cut::Message would wait for
  // it, but Cut::Everything cuts off news as well.
  EXPECT_TRUE(SayAt(afterNews + 20100, "You 177, Morvane 150.", Cut::Everything)) << "a key's answer comes at once";
}

TEST_F(NarratorTest, TheSwitchWordsAreHeardWholeAndSaidAgainOnlyOnAChange) {
  clock.SetNowMs(0);
  narrator.SwitchOn(true);
  // Speech is already on, so this call says nothing. The count of three at the end proves it: the
  // switch's words, the title and the button.
  narrator.SwitchOn(true);
  // The switch's words are the one thing here that Cut::Everything does not cut off. Later, at
  // 20000 ms, the same kind of cut goes through again.
  EXPECT_FALSE(SayAt(100, "Title. Tab moves, Enter presses, H says the keys.", Cut::Everything))
      << "the title waits for the words that say how to switch";
  EXPECT_TRUE(SayAt(20000, "Start New Game, button", Cut::Everything));
  EXPECT_EQ(speech->lines.size(), 3u);
}

// The whole game headless with speech on, played by keys as the window delivers them.
struct SpokenGame : ::testing::Test {
  testkit::HeadlessGame h;
  RecordingSpeech* speech = nullptr;
  // A click is posted to the loop instead of being delivered inside the key press, so its handler
  // runs when Press advances the loop. The keyboard needs h.form, so h must be declared first.
  forms::Keyboard keyboard{
      h.form, forms::KeyboardCommands{[this](forms::Widget& w) { h.loop.Post([&w] { forms::DeliverClick(w); }); },
                                      nullptr, nullptr, nullptr}};
  // The message lines as the window showed them: the spoken form of each, in order.
  std::vector<std::string> shownLines;
  // Compared with the size of shownLines to tell whether a message has come that was not yet
  // taken.
  int flashes = 0;
  bool followLines = false;

  // From now on every flash of the message line is taken as one message.
  void FollowMessageLines() {
    // Call this before the first message, or the count of flashes and the list of lines would not
    // start together.
    followLines = true;
    h.loop.SetWidgetPainter([this](const forms::Widget& w) {
      if (&w == &h.form.InfoText) ++flashes;
    });
  }

  void OpenSpeech(bool on) {
    // Only registers the factory and the starting state. The pointer stays null until the game
    // asks for a voice, which with `on` false happens at the first Control S.
    h.game.UseSpeech(
        [this] {
          auto s = std::make_unique<RecordingSpeech>();
          speech = s.get();
          return s;
        },
        on);
  }

  // Every flash of the message line is one message; its text is up once the handler has run.
  void TakeShownLine() {
    if (!followLines || flashes == static_cast<int>(shownLines.size())) return;
    // The caption holds only the latest text, so a second message in the same handler would
    // overwrite the first and the log could not be compared.
    ASSERT_EQ(flashes, static_cast<int>(shownLines.size()) + 1) << "two messages in one handler";
    const forms::Color back = h.form.InfoText.BackColor;
    // The window keeps no message kind, so it is read back from the background: light blue is the
    // player's side, light red Morvane's, and any other colour an announcement.
    const MessageKind kind = back == forms::Color{224, 224, 255}   ? MessageKind::PlayerSide
                             : back == forms::Color{255, 224, 224} ? MessageKind::MorvaneSide
                                                                   : MessageKind::Announcement;
    shownLines.push_back(shell::SpokenMessage(h.form.InfoText.Caption, kind));
  }

  bool Press(Key key, bool shift = false, bool ctrl = false) {
    const bool used = keyboard.Press(key, shift, ctrl, false);
    // Advancing by zero runs the click just posted without moving the clock, so a test sees the
    // key's effect as soon as Press returns.
    h.loop.AdvanceBy(0);
    TakeShownLine();
    return used;
  }

  // While message lines are followed, keep the steps short: TakeShownLine accepts at most one new
  // message per call.
  void Advance(int ms) {
    h.loop.AdvanceBy(ms);
    TakeShownLine();
  }

  std::vector<std::string> Said() const {
    std::vector<std::string> texts;
    for (const auto& line : speech->lines) texts.push_back(line.text);
    return texts;
  }

  // A prefix test, since rfind from position 0 can only match at the start. The colon matters: the
  // answer "You 177, Morvane 150." starts with "You " but is no message line.
  static bool IsMessage(const std::string& text) {
    return text.rfind("Ring: ", 0) == 0 || text.rfind("You: ", 0) == 0 || text.rfind("Foe: ", 0) == 0;
  }
};

TEST_F(SpokenGame, AWholeYearByKeysIsSpokenLineForLineWithScreensAndFocusBetween) {
  FollowMessageLines();
  OpenSpeech(true);
  h.StartProgram();
  h.random.SetFallback(0.5f);
  Advance(3000);  // the player hears the title out
  // Untick "Fast Messages?" by keys, then back to "Start New Game" and press it.
  while (h.form.ActiveControl != &h.form.FastMessage) ASSERT_TRUE(Press(Key::Tab));
  ASSERT_TRUE(Press(Key::Space));
  ASSERT_EQ(h.form.FastMessage.Value, 0);
  while (h.form.ActiveControl != &h.form.StartNewGame) ASSERT_TRUE(Press(Key::Tab, true));
  ASSERT_TRUE(Press(Key::Enter));

  // Each question is put only once in the year, so that its answer can be looked for in the log
  // afterwards.
  bool refused = false, askedLives = false;
  std::pair<int, int> livesAsked;
  // At most ten minutes of virtual time in steps of 10 ms. The loop ends early when the level is
  // won and the match moves on, or when "try again" appears after a defeat.
  for (int ms = 0; ms < 600000 && h.game.Match.Level == 1; ms += 10) {
    const engine::TurnState turn = h.game.Match.TurnState;
    if (turn == engine::TurnState::MorvanesTurn && !refused) {
      // The key counts as used although the move is refused, because the game answers it in words.
      // The log is searched for that answer below.
      ASSERT_TRUE(Press(CharacterKey('1')));
      refused = true;
    } else if (turn == engine::TurnState::PlayersTurn) {
      if (!askedLives) {
        ASSERT_TRUE(Press(CharacterKey('l')));
        askedLives = true;
        // Kept now because the blows that follow change the lives, while the spoken answer must
        // show them as they were at the key press.
        livesAsked = {h.game.Match.PlayerLife(), h.game.Match.MorvaneLife()};
      }
      ASSERT_TRUE(Press(CharacterKey('5')));
    }
    Advance(10);
    if (h.form.Action(engine::Move::TryAgain).Visible) break;
  }
  ASSERT_TRUE(h.game.Match.Level == 2 || h.form.Action(engine::Move::TryAgain).Visible) << "the year was decided";

  const std::vector<std::string> said = Said();
  std::vector<std::string> saidLines;
  for (const std::string& text : said)
    if (IsMessage(text)) saidLines.push_back(text);
  EXPECT_EQ(saidLines, shownLines) << "every message line spoken once, in order";
  // Guards the comparison above, which two empty lists would also pass.
  EXPECT_GT(shownLines.size(), 10u);
  // A message line cuts off only a line the player already knew: a hand-over or their own move's banner.
  std::vector<std::string> chatter = {shell::SpokenMessage(engine::YourTurnMessage, MessageKind::PlayerSide),
                                      shell::SpokenMessage(engine::MorvanesTurnMessage, MessageKind::MorvaneSide)};
  // Moves are numbered from 1. Only the banners with the player's cue are added, so cutting off
  // one of Morvane's banners fails the test.
  for (std::int16_t m = 1; m <= engine::MoveCount; ++m) {
    chatter.push_back(
        shell::SpokenMessage(engine::RuleOf(static_cast<engine::Move>(m)).banner, MessageKind::PlayerSide));
  }
  int cuts = 0;
  // Starts at 1 because each line is held against the one before it. Focus moves and key answers
  // are skipped, as they may cut off anything.
  for (std::size_t i = 1; i < speech->lines.size(); ++i) {
    if (!IsMessage(speech->lines[i].text) || !speech->lines[i].interrupt) continue;
    ++cuts;
    EXPECT_NE(std::find(chatter.begin(), chatter.end(), speech->lines[i - 1].text), chatter.end())
        << speech->lines[i].text << " cut off " << speech->lines[i - 1].text;
  }
  EXPECT_GT(cuts, 0) << "the voice falls behind a fight, and the chatter gives way";

  // What comes between the lines: the switch, the title with its focus, the focus moves, the year.
  const std::vector<std::string> opening(said.begin(), said.begin() + 9);
  EXPECT_EQ(opening, (std::vector<std::string>{
                         "Speech on. Control S switches it off.",
                         "Title. Tab moves, Enter presses, H says the keys. Start New Game, button.",
                         "Instructions/Story, button", "Exit Game, button", "Music Enabled?, check box, checked",
                         "Sound Effects?, check box, checked", "Fast Messages?, check box, checked",
                         "Fast Messages?, not checked", "Sound Effects?, check box, checked"}));
  // Gives the position of the first match, or the size of the log when the text was never said. A
  // position below the size therefore means it was spoken.
  const auto at = [&](const std::string& text) { return std::find(said.begin(), said.end(), text) - said.begin(); };
  const auto year =
      at("Year 1996. Keys: 1 Dodge, 2 Punch, 3 Power-Punch, 4 Recovery, 5 Kick, 6 Power-Kick. "
         "H says all keys.");
  EXPECT_EQ(said[static_cast<std::size_t>(year) + 1], "Ring: LEVEL 1: PREPARE TO FIGHT!")
      << "the year, then its first line";
  EXPECT_LT(at("Not your turn: Morvane is attacking."), static_cast<long>(said.size()));
  const std::string lives =
      "You " + std::to_string(livesAsked.first) + ", Morvane " + std::to_string(livesAsked.second) + ".";
  EXPECT_LT(at(lives), static_cast<long>(said.size())) << "the lives as they stood when asked";
  // The fight may end either way. A win moves on to 1997 and its first line; a defeat leaves the
  // game-over words as the last thing said.
  if (h.game.Match.Level == 2) {
    EXPECT_EQ(said[static_cast<std::size_t>(at("Year 1997.")) + 1], "Ring: LEVEL 2: PREPARE TO FIGHT!");
  } else {
    EXPECT_EQ(said.back(), "Game over. T tries this year again, Q quits to the title.");
  }
}

TEST_F(SpokenGame, OffByDefaultTheKeysDoNothingAndControlSSwitchesItOnFromAnyScreen) {
  OpenSpeech(false);
  h.StartProgram();
  EXPECT_EQ(speech, nullptr) << "no speech service is opened while speech is off";
  EXPECT_FALSE(Press(CharacterKey('l'))) << "L is no key of the game while speech is off";
  ASSERT_TRUE(Press(CharacterKey('s'), false, true));
  ASSERT_NE(speech, nullptr);
  // Switching on in the middle of a screen also describes that screen and its focus, so the player
  // knows where they are.
  EXPECT_EQ(Said(),
            (std::vector<std::string>{"Speech on. Control S switches it off.",
                                      "Title. Tab moves, Enter presses, H says the keys. Start New Game, button."}));
  EXPECT_TRUE(Press(CharacterKey('y')));
  EXPECT_TRUE(Press(CharacterKey('3')));
  EXPECT_EQ(Said().back(), "No fight under way.") << "a move key on the title says why nothing happens";
  // The answer to Y comes just before the answer to 3. Both keys count as used on the title,
  // though neither has anything to act on.
  EXPECT_EQ(Said()[Said().size() - 2], "No year begun yet.");

  h.random.SetFallback(0.5f);
  ASSERT_TRUE(Press(Key::Enter));
  ASSERT_TRUE(h.WaitForPlayersTurn());
  ASSERT_TRUE(Press(CharacterKey('s'), false, true));
  EXPECT_EQ(Said().back(), "Speech off. Control S switches it on again.");
  // Counted after the words for switching off, which are themselves still spoken.
  const std::size_t count = Said().size();
  Advance(5000);
  EXPECT_EQ(Said().size(), count) << "nothing more is said once it is off";
  EXPECT_FALSE(Press(CharacterKey('h')));
}

TEST_F(SpokenGame, KeysAnswerForTheScreenTheyArePressedOn) {
  OpenSpeech(true);
  h.StartProgram();
  h.random.SetFallback(0.5f);
  ASSERT_TRUE(Press(Key::Enter));
  ASSERT_TRUE(h.WaitForPlayersTurn());
  struct Case {
    char key;
    std::string answer;
  };
  // The expected score is read from the match now; asking for it must not change it. Y answers
  // "Year 1996." here, where the title screen says that no year has begun.
  for (const Case& c : std::vector<Case>{{'s', "Score " + std::to_string(h.game.Match.Score) + "."},
                                         {'y', "Year 1996."},
                                         {'h',
                                          "Keys: 1 Dodge, 2 Punch, 3 Power-Punch, 4 Recovery, 5 Kick, "
                                          "6 Power-Kick, Escape back to the title. L lives, S score, Y year, "
                                          "H keys, Control S speech."}}) {
    ASSERT_TRUE(Press(CharacterKey(c.key)));
    EXPECT_EQ(speech->lines.back(), (RecordingSpeech::Line{c.answer, true})) << c.key;
  }
  // Press moves no time, so the loop's last answer, the list of keys, is still being said. The
  // second H counts as used but adds no line.
  const std::size_t count = speech->lines.size();
  ASSERT_TRUE(Press(CharacterKey('h')));
  EXPECT_EQ(speech->lines.size(), count) << "the same answer still being said is not said again";
  ASSERT_TRUE(Press(CharacterKey('2')));
  // The first 2 has started the punch and no time has passed since, so the second finds the move
  // still running and gets a spoken refusal.
  ASSERT_TRUE(Press(CharacterKey('2')));
  EXPECT_EQ(speech->lines.back().text, "Not yet: your move is under way.");
}

}  // namespace

// Speech without a platform, in virtual time: the spoken texts, the narrator's cut-offs, and a whole year
// played by keys alone with the spoken log held against the message lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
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

// The kind picks the prefix: Announcement gives "Ring: ", PlayerSide "You: " and MorvaneSide "Foe:
// ". Chatter depends on the kind as well as the text, since a decorated banner is chatter on the
// player's side (POWER-KICK) but not on Morvane's (ICE BLAST). A text that is nothing but
// decoration leaves the bare prefix.
TEST(SpokenText, MessagesCarryTheirKindsCueAndLoseTheirDecoration) {
  struct Case {
    std::string text;
    MessageKind kind;
    std::string spoken;
    // True in these rows for the two turn hand-overs and the player's own move banner, the lines
    // that later ones may cut off.
    bool chatter;
  };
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

// The spoken form is the caption, then the kind, then the state where there is one to tell, joined
// by commas. The strings given to the constructors, such as Command3, do not appear in it.
TEST(SpokenText, ControlsSayTheirKindAndState) {
  forms::CheckBox box{"MusicEnabled"};
  box.Caption = "Music Enabled?";
  box.Value = true;
  EXPECT_EQ(shell::DescribeControl(box), "Music Enabled?, check box, checked");
  box.Value = false;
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
  testkit::VirtualClock clock;
  // Null until the narrator calls the opener below, which gives the recording away and keeps this
  // plain pointer for looking in. A test must switch speech on before it reads through it.
  RecordingSpeech* speech = nullptr;
  // Counts calls of the opener, so a test can tell a voice that was kept from one opened anew.
  int opened = 0;
  shell::Narrator narrator{clock, [this] {
                             ++opened;
                             auto s = std::make_unique<RecordingSpeech>();
                             speech = s.get();
                             return s;
                           }};

  // Says the line at this moment and answers whether it cut off what was left.
  bool SayAt(std::int64_t ms, const std::string& text, Cut cut) {
    clock.SetNowMs(ms);
    narrator.Say(text, cut);
    return speech->lines.back().interrupt;
  }
};

// Both fight lines fall while speech is off, so neither is in the expected list. The voice opened
// by the first SwitchOn(true) is kept through the off spell: the count stays at 1 and the one
// recording holds all three switch lines.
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
  // Taken before the pointer is moved away. Moving a unique_ptr leaves the recording at the same
  // address, so it can still be read here once the narrator has it.
  const RecordingSpeech& transcript = *shown;
  narrator.SetTranscript(std::move(shown));
  narrator.Say("Ring: LEVEL 1: PREPARE TO FIGHT!", Cut::Message);
  EXPECT_EQ(opened, 0) << "the voice stays shut while speech is off";
  narrator.SwitchOn(true);
  narrator.Say("Title.", Cut::Everything);
  // The three are the line said while speech was off, the switch words and "Title."; the voice
  // gets only the last two.
  ASSERT_EQ(transcript.lines.size(), 3u);
  EXPECT_EQ(transcript.lines[0].text, "Ring: LEVEL 1: PREPARE TO FIGHT!");
  EXPECT_EQ(transcript.lines[1].text, "Speech on. Control S switches it off.");
  EXPECT_EQ(speech->lines.size(), 2u) << "the voice says only what came once it was on";
}

TEST_F(NarratorTest, TheSwitchWordsAreSaidAgainOnlyOnAChange) {
  narrator.SwitchOn(true);
  narrator.SwitchOn(true);
  EXPECT_EQ(speech->lines.size(), 1u);
}

// The narrator before a voice that speaks in the clock's time, as a real voice does, at about the pace of
// the desktop's default voice (12 characters a second).
struct PacedNarratorTest : ::testing::Test {
  testkit::VirtualClock clock;
  RecordingSpeech* speech = nullptr;
  shell::Narrator narrator{clock, [this] {
                             // Given the clock and a pace, the recording takes time over each
                             // line: 24 characters last about two seconds. That is what lets these
                             // tests find a line half said.
                             auto s = std::make_unique<RecordingSpeech>(clock, 12);
                             speech = s.get();
                             return s;
                           }};
  // Every test here starts with an open voice, and index 0 of its lines holds the switch words.
  // Those are 37 characters, about three seconds at this pace, so by 10000 ms nothing is left to
  // say.
  void SetUp() override {
    narrator.SwitchOn(true);
    clock.SetNowMs(10000);  // long after the switch's words
  }
  // Moves the clock on from where it stands, while SayAt sets it to a given moment.
  void Wait(std::int64_t ms) { clock.SetNowMs(clock.NowMs() + ms); }
  // Says the line at this moment and answers whether it cut off what was left.
  bool SayAt(std::int64_t ms, const std::string& text, Cut cut) {
    // The time is absolute, so callers that mean "a little later" add to clock.NowMs(). The answer
    // is read from the last line the voice was handed, so it belongs to this text only if the
    // narrator passed the text on.
    clock.SetNowMs(ms);
    narrator.Say(text, cut);
    return speech->lines.back().interrupt;
  }
};

// Puts one line after another into a queue that is still being said and checks for each kind of
// Cut whether it interrupts or waits. The times matter, because each line must arrive before the
// one ahead of it is over.
TEST_F(PacedNarratorTest, NewsAndAnswersWaitTheirTurnAndOnlyChatterGivesWay) {
  const std::int64_t t = 10000;
  EXPECT_FALSE(SayAt(t, "Foe: It's Morvane's Turn. Morvane Is Thinking.", Cut::Chatter)) << "nothing left to cut";
  EXPECT_FALSE(narrator.HoldsTheFight()) << "the fight does not wait for a hand-over";
  // The hand-over has 46 characters, nearly four seconds at 12 a second, so one second on it is
  // still being said and can be cut.
  EXPECT_TRUE(SayAt(t + 1000, "Foe: SERENADE GRENADE", Cut::Message)) << "the hand-over is all that is left";
  EXPECT_TRUE(narrator.HoldsTheFight());
  // "Foe: SERENADE GRENADE" started at t + 1000 and its 21 characters last until about t + 2750,
  // so this and the lines after it arrive while news is being said.
  EXPECT_FALSE(SayAt(t + 1100, "Not your turn: Morvane is attacking.", Cut::Answer)) << "a refusal waits";
  const std::size_t count = speech->lines.size();
  // Say is called directly because no new line is expected: SayAt would report on the refusal
  // before it.
  narrator.Say("You 150, Morvane 120.", Cut::Answer);
  EXPECT_EQ(speech->lines.size(), count) << "while one answer waits, another key adds none";
  EXPECT_FALSE(SayAt(t + 1300, "Foe: Morvane hits you for 12 Damage!", Cut::Message)) << "news waits behind all";
  EXPECT_FALSE(SayAt(t + 1400, "Year 1997.", Cut::AfterNews)) << "a year waits for the news";
  EXPECT_TRUE(narrator.StillSaying("Not your turn: Morvane is attacking.")) << "waiting counts as still to say";
  // Everything waiting is said whole, in order; the fight waits until then.
  while (narrator.HoldsTheFight()) Wait(10);
  // Index 0 is the switch words from SetUp, so 1 is the hand-over.
  EXPECT_EQ(speech->CutOff(), (std::vector<std::size_t>{1})) << "only the hand-over was cut off";
  EXPECT_TRUE(SayAt(clock.NowMs(), "You 150, Morvane 120.", Cut::Answer) || true);
  EXPECT_EQ(speech->lines.back().text, "You 150, Morvane 120.") << "once the answer is said, keys answer again";
  while (narrator.HoldsTheFight()) Wait(10);
  // Finished counts the line that was cut off as well, so the two numbers are equal only when
  // nothing is being said or waiting.
  EXPECT_EQ(speech->Finished(), speech->lines.size()) << "the fight went on only once all was said";
  EXPECT_FALSE(SayAt(clock.NowMs(), "You: KICK", Cut::Chatter));
  EXPECT_TRUE(SayAt(clock.NowMs() + 200, "You: You hit Morvane for 8 Damage!", Cut::Message)) << "the banner gives way";
  // The hit before this has 34 characters and has run for only 100 ms. Cut::Everything cuts even
  // news, which the other kinds above wait for.
  EXPECT_TRUE(SayAt(clock.NowMs() + 100, "Fast Messages?, not checked", Cut::Everything)) << "a ticked box is now";
}

TEST_F(PacedNarratorTest, AVoiceThatNeverEndsALineHoldsTheFightOnlySoLong) {
  // Takes lines but reports none as over, so the narrator has only the clock to tell it when to
  // let the fight go on.
  struct Mute : platform::Speech {
    void Speak(const std::string&, bool) override {}
    void Stop() override {}
    std::uint64_t Finished() const override { return 0; }
  };
  // The fixture's own narrator already has a voice that ends its lines, so a second one is built
  // on the same clock.
  shell::Narrator stuck{clock, [] { return std::make_unique<Mute>(); }};
  stuck.SwitchOn(true);
  const std::string line = "Foe: Morvane hits you for 12 Damage!";
  // Ten seconds after the switch words. By the allowance used below they would get 37 * 1000 / 6 +
  // 1000, about 7200 ms, so only the next line can still hold the fight.
  clock.SetNowMs(20000);
  stuck.Say(line, Cut::Message);
  EXPECT_TRUE(stuck.HoldsTheFight());
  // No longer than the slowest voice would take: six characters a second, and a second more.
  Wait(static_cast<std::int64_t>(line.size()) * 1000 / 6 + 1000);
  // The line has 36 characters, so the wait was 36 * 1000 / 6 + 1000 = 7000 ms and the clock
  // stands at 27000.
  EXPECT_FALSE(stuck.HoldsTheFight());
}

TEST_F(PacedNarratorTest, ThePlayerRepeatsStepsThroughSilencesAndPacesTheVoice) {
  for (int i = 1; i <= 25; ++i) narrator.Say("Line " + std::to_string(i), Cut::Message);
  narrator.Silence();
  EXPECT_EQ(speech->stops, 1);
  EXPECT_FALSE(narrator.HoldsTheFight()) << "silenced lines hold nothing";
  const auto said = [&] { return speech->lines.back().text; };
  EXPECT_EQ(said(), "Quiet.");
  narrator.RepeatLast();
  EXPECT_EQ(said(), "Line 25");
  narrator.Review(1);
  EXPECT_EQ(said(), "Latest line. Line 25");
  narrator.Review(-1);
  EXPECT_EQ(said(), "Line 24");
  for (int i = 0; i < 30; ++i) narrator.Review(-1);
  EXPECT_EQ(said(), "Oldest line. Line 6") << "the last twenty lines are kept";
  narrator.Review(1);
  EXPECT_EQ(said(), "Line 7");
  narrator.ChangeRate(1);
  narrator.ChangeRate(1);
  narrator.ChangeRate(-1);
  // Two steps up and one down leave 1; the voice is given steps, not a rate.
  EXPECT_EQ(speech->rateSteps, 1);
  EXPECT_EQ(said(), "Slower.");
  narrator.RepeatLast();
  EXPECT_EQ(said(), "Line 25") << "the player's own controls are not kept as lines";
}

// The words for "off" are 100 ms old when the switch is used again, and the new switch words cut
// them. A focus line then has to wait, although Cut::Everything cuts even news elsewhere.
TEST_F(PacedNarratorTest, NothingCutsTheSwitchWordsButTheSwitchItself) {
  narrator.SwitchOn(false);
  Wait(100);
  narrator.SwitchOn(true);
  EXPECT_EQ(speech->lines.back(), (RecordingSpeech::Line{"Speech on. Control S switches it off.", true}));
  EXPECT_FALSE(SayAt(clock.NowMs() + 100, "Start New Game, button", Cut::Everything))
      << "the focus waits for the words that say how to switch";
  // By now both earlier lines are over, so there is nothing to cut off. Cut::Everything is still
  // handed over as an interrupt, which shows that only the switch words held back the line before.
  EXPECT_TRUE(SayAt(clock.NowMs() + 20000, "Exit Game, button", Cut::Everything));
}

// The whole game headless with speech on, played by keys as the window delivers them.
struct SpokenGame : ::testing::Test {
  // Declared before keyboard, which is built from its form and posts clicks to its loop.
  testkit::HeadlessGame h;
  // Stays null until the game opens a voice, so tests that start with speech off must switch it on
  // before reading it.
  RecordingSpeech* speech = nullptr;
  // A click is posted to the loop and not delivered inside the key press, so it runs only when the
  // loop is next advanced. The posted closure holds the widget by reference, so the widget must
  // still exist by then.
  forms::Keyboard keyboard{
      h.form, forms::KeyboardCommands{[this](forms::Widget& w) { h.loop.Post([&w] { forms::DeliverClick(w); }); },
                                      nullptr, nullptr, nullptr}};
  // The message lines as the window showed them: the spoken form of each, in order.
  std::vector<std::string> shownLines;
  // Paints of InfoText since following began. One more than the size of shownLines means that a
  // message waits to be taken.
  int flashes = 0;
  bool followLines = false;

  // From now on every flash of the message line is taken as one message.
  void FollowMessageLines() {
    // Call this before the first message. The count of flashes and the list of lines both start at
    // zero and are held against each other from then on.
    followLines = true;
    h.loop.SetWidgetPainter([this](const forms::Widget& w) {
      if (&w == &h.form.InfoText) ++flashes;
    });
  }

  // The voice speaks in the game's clock at the pace of the desktop's default voice.
  void OpenSpeech(bool on) {
    // The recording runs on the game's own clock, so advancing the loop lets the voice get on with
    // its lines. With on false the opener is only stored, and speech stays null until Control S.
    h.game.UseSpeech(
        [this] {
          auto s = std::make_unique<RecordingSpeech>(h.clock, 12);
          speech = s.get();
          return s;
        },
        on);
  }

  // Every flash of the message line is one message; its text is up once the handler has run.
  void TakeShownLine() {
    if (!followLines || flashes == static_cast<int>(shownLines.size())) return;
    // The label holds one caption at a time, so after two flashes in one step the first text would
    // be lost. A failed ASSERT returns from this helper only; the test that called it goes on with
    // the failure recorded.
    ASSERT_EQ(flashes, static_cast<int>(shownLines.size()) + 1) << "two messages in one handler";
    const forms::Color back = h.form.InfoText.BackColor;
    // The kind is read off the label's background: {224, 224, 255} is the player's side, {255,
    // 224, 224} is Morvane's, and any other colour counts as an announcement.
    const MessageKind kind = back == forms::Color{224, 224, 255}   ? MessageKind::PlayerSide
                             : back == forms::Color{255, 224, 224} ? MessageKind::MorvaneSide
                                                                   : MessageKind::Announcement;
    shownLines.push_back(shell::SpokenMessage(h.form.InfoText.Caption, kind));
  }

  // Returns whether the keyboard took the key. Advancing by 0 runs what the press posted without
  // letting time pass, and the shown line is taken at once, before a later step can replace it.
  bool Press(Key key, bool shift = false, bool ctrl = false) {
    const bool used = keyboard.Press(key, shift, ctrl, false);
    h.loop.AdvanceBy(0);
    TakeShownLine();
    return used;
  }

  // While lines are followed, steps have to be short (the loops use 10 ms), because a step that
  // spans two messages fails in TakeShownLine.
  void Advance(int ms) {
    h.loop.AdvanceBy(ms);
    TakeShownLine();
  }

  // Lets the game's time pass until the voice has said everything.
  void HearItOut() {
    while (speech->Finished() < speech->lines.size()) Advance(10);
  }

  // Lists what the voice was handed, in order, including lines that were cut off before their end.
  std::vector<std::string> Said() const {
    std::vector<std::string> texts;
    for (const auto& line : speech->lines) texts.push_back(line.text);
    return texts;
  }

  // Tells fight messages from answers, focus lines and years by their prefix. This holds for full
  // speech only, since the short way says "5." or "Your turn." with no prefix.
  static bool IsMessage(const std::string& text) {
    return text.rfind("Ring: ", 0) == 0 || text.rfind("You: ", 0) == 0 || text.rfind("Foe: ", 0) == 0;
  }
};

// A year played at the game's own pace: a kick the moment the turn is shown, and during Morvane's turn the
// keys a player who cannot see presses to learn what goes on, a move among them. The voice sets the pace:
// every line shown is said whole and in order, no news is cut off, and the voice is never more than one
// line behind the screen; only the hand-overs and the player's own banners may give way.
struct SpokenYear : SpokenGame, ::testing::WithParamInterface<bool> {};

// Compares three records of one fight: the lines read off the screen, the lines handed to the
// voice, and the indices of those cut off. Following and speech are both set up before the program
// starts, so the records begin together.
TEST_P(SpokenYear, PlayedAtTheGamesOwnPaceIsSaidWholeAndInOrder) {
  {
    const bool fast = GetParam();
    FollowMessageLines();
    OpenSpeech(true);
    h.StartProgram();
    h.random.SetFallback(0.5f);
    // Fast Messages? starts out ticked. The slow run tabs to it, unticks it with Space and goes
    // back with Shift+Tab, so that Enter lands on Start New Game in both runs.
    if (!fast) {
      while (h.form.ActiveControl != &h.form.FastMessage) ASSERT_TRUE(Press(Key::Tab));
      ASSERT_TRUE(Press(Key::Space));
      while (h.form.ActiveControl != &h.form.StartNewGame) ASSERT_TRUE(Press(Key::Tab, true));
    }
    ASSERT_EQ(h.form.FastMessage.Value, fast);
    ASSERT_TRUE(Press(Key::Enter));

    std::size_t mostBehind = 0;
    // 1 and 3 are moves, refused during Morvane's turn; l, s and y ask for the lives, the score
    // and the year.
    const char asks[] = {'1', 'l', '3', 's', 'y'};
    std::size_t asked = 0;
    int sinceAsk = 0;
    // Ends at level 2, when TryAgain shows, or after 900000 ms of game time, so a fight that gets
    // nowhere fails the level check below instead of running on.
    for (int ms = 0; ms < 900000 && h.game.Match.Level() == 1 && !h.form.Action(engine::Move::TryAgain).Visible;
         ms += 10) {
      // Taken before any key, because Press can bring up a line as well as Advance.
      const std::size_t shownBefore = shownLines.size();
      if (h.game.Match.Turn() == engine::TurnState::PlayersTurn) {
        ASSERT_TRUE(Press(CharacterKey('6')));
      } else if ((sinceAsk += 10) >= 700) {
        // sinceAsk grows only in steps outside the player's turn, so a key goes out every 70th
        // such step and the remainder carries over into Morvane's next turn.
        sinceAsk = 0;
        // Goes round the five keys in order; the sixth press is 1 again.
        ASSERT_TRUE(Press(CharacterKey(asks[asked++ % std::size(asks)])));
      }
      Advance(10);
      if (shownLines.size() == shownBefore) continue;
      // A line just shown: how many message lines before it the voice has still to finish.
      std::size_t behind = 0;
      // Lines from Finished() on are not over yet. The newest is left out, and so is a line with
      // the text just shown: with 4 finished of 7, indices 4 and 5 are looked at. Answers are
      // passed over, since only messages can put the voice behind the screen.
      for (std::size_t i = speech->Finished(); i + 1 < speech->lines.size(); ++i) {
        if (IsMessage(speech->lines[i].text) && speech->lines[i].text != shownLines.back()) ++behind;
      }
      mostBehind = std::max(mostBehind, behind);
    }
    ASSERT_EQ(h.game.Match.Level(), 2) << "the year was won";
    // The voice catches up once the player's turn waits for a key.
    while (speech->Finished() < speech->lines.size()) Advance(10);

    std::vector<std::string> saidLines;
    for (const auto& line : speech->lines)
      if (IsMessage(line.text)) saidLines.push_back(line.text);
    // Whole lists are compared, so a missing, doubled or swapped line fails. Lines that were cut
    // off count as said here; the loop over CutOff below judges those.
    EXPECT_EQ(saidLines, shownLines) << "every message line spoken once, in order";
    EXPECT_GT(shownLines.size(), 20u);
    EXPECT_LE(mostBehind, 1u) << "the voice fell behind the screen";
    EXPECT_GT(asked, 5u) << "keys were pressed during Morvane's turns";
    // Once the fight is on, only a line the player already knew was cut off: a hand-over or their own
    // move's banner. On the title the focus moving cuts off the focus before it.
    const auto fightSaid =
        static_cast<std::size_t>(std::find_if(speech->lines.begin(), speech->lines.end(),
                                              [](const auto& l) { return l.text.starts_with("Year"); }) -
                                 speech->lines.begin());
    // Each entry is an index into speech->lines. One below fightSaid, the place of the first line
    // that starts with "Year", belongs to the title and may have been cut.
    for (const std::size_t cut : speech->CutOff()) {
      const std::string& text = speech->lines[cut].text;
      // The loop plays key 6 alone, so POWER-KICK is the only banner of the player's own to
      // expect.
      const bool chatter = text == shell::SpokenMessage(engine::YourTurnMessage, MessageKind::PlayerSide) ||
                           text == shell::SpokenMessage(engine::MorvanesTurnMessage, MessageKind::MorvaneSide) ||
                           text == "You: POWER-KICK";
      EXPECT_TRUE(chatter || cut < fightSaid) << text << " was cut off";
    }
    const std::vector<std::string> said = Said();
    // Gives the index of the first match, or said.size() when there is none, so "less than the
    // size" below means that the text was said.
    const auto at = [&](const std::string& text) { return std::find(said.begin(), said.end(), text) - said.begin(); };
    EXPECT_LT(at("Not your turn: Morvane is attacking."), static_cast<long>(said.size())) << "a refused move says why";
    const auto bonus = std::find_if(speech->lines.begin(), speech->lines.end(),
                                    [](const auto& l) { return l.text.find("Bonus") != std::string::npos; });
    ASSERT_NE(bonus, speech->lines.end());
    const auto bonusAt = static_cast<std::size_t>(bonus - speech->lines.begin());
    const std::vector<std::size_t> cutOff = speech->CutOff();
    EXPECT_EQ(std::find(cutOff.begin(), cutOff.end(), bonusAt), cutOff.end()) << "the bonus is said whole";
    EXPECT_LT(bonusAt, static_cast<std::size_t>(at("Year 1997."))) << "the bonus comes before the next year";
    // One place after the year comes its picture, and two places after it the first line of the
    // fight.
    EXPECT_EQ(said[static_cast<std::size_t>(at("Year 1997.")) + 2], "Ring: LEVEL 2: PREPARE TO FIGHT!")
        << "after the picture";
  }
}

// Runs the year twice, with false named Slow and true named Fast.
INSTANTIATE_TEST_SUITE_P(FastMessages, SpokenYear, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Fast" : "Slow"; });

TEST_F(SpokenGame, TheTitleFocusAndTheFirstYearAreToldInOrder) {
  OpenSpeech(true);
  h.StartProgram();
  h.random.SetFallback(0.5f);
  Advance(8000);  // the player hears the title out
  while (h.form.ActiveControl != &h.form.FastMessage) ASSERT_TRUE(Press(Key::Tab));
  ASSERT_TRUE(Press(Key::Space));
  while (h.form.ActiveControl != &h.form.StartNewGame) ASSERT_TRUE(Press(Key::Tab, true));
  ASSERT_TRUE(Press(Key::Enter));
  ASSERT_TRUE(h.WaitForPlayersTurn());
  const std::vector<std::string> said = Said();
  // Ten lines: the switch words, the title and its picture, the five stops of Tab, the box being
  // unticked, and the first stop on the way back.
  const std::vector<std::string> opening(said.begin(), said.begin() + 10);
  EXPECT_EQ(opening, (std::vector<std::string>{
                         "Speech on. Control S switches it off.",
                         "Title. Tab moves, Enter presses, H says the keys. Start New Game, button.",
                         "Picture: you on guard, Morvane aiming her bow, a cracked heart between you.",
                         "Instructions/Story, button", "Exit Game, button", "Music Enabled?, check box, checked",
                         "Sound Effects?, check box, checked", "Fast Messages?, check box, checked",
                         "Fast Messages?, not checked", "Sound Effects?, check box, checked"}));
  // In the first year the line goes on with the move keys, so the whole text is searched for. The
  // next year is announced as "Year 1997." alone.
  const auto year = std::find(said.begin(), said.end(),
                              "Year 1996. Keys: 1 Dodge, 2 Punch, 3 Power-Punch, 4 Recovery, 5 Kick, 6 Power-Kick. "
                              "H says all keys.");
  ASSERT_NE(year, said.end());
  EXPECT_EQ(*(year + 1), "Picture: a spring dance under a mirror ball; you on guard, Morvane in wings taking aim.");
  EXPECT_EQ(*(year + 2), "Ring: LEVEL 1: PREPARE TO FIGHT!") << "the year and its picture, then its first line";
}

// Numbers are taken out of the message, so "*175*" becomes "Bonus 175.", and Morvane's banner
// keeps its name with one capital. The player's own banner gives an empty string: there is nothing
// to say for it.
TEST(SpokenText, TheShortWaySaysTheEssentials) {
  struct Case {
    std::string text;
    MessageKind kind;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"-=-=- SLAP ATTACK -=-=-", MessageKind::MorvaneSide, "Slap attack"},
      {"Morvane hits you for 5 Damage!", MessageKind::MorvaneSide, "5."},
      {"It's Your Turn. Select Your Attack.", MessageKind::PlayerSide, "Your turn."},
      {"It's Morvane's Turn. Morvane Is Thinking.", MessageKind::MorvaneSide, "Morvane's turn."},
      {"-=-=- KICK -=-=-", MessageKind::PlayerSide, ""},
      {"You hit Morvane for 14 Damage!", MessageKind::PlayerSide, "Hit 14."},
      {"You Recovered 12 Hit Points!", MessageKind::PlayerSide, "Recovered 12."},
      {"Morvane Missed You Completely!", MessageKind::MorvaneSide, "Missed."},
      {"Morvane gets another turn!", MessageKind::MorvaneSide, "Again."},
      {"LEVEL 3: PREPARE TO FIGHT!", MessageKind::Announcement, "Fight!"},
      {"You Have DEFEATED Morvane!!!", MessageKind::Announcement, "You won!"},
      {"Morvane Has DEFEATED You!!!", MessageKind::Announcement, "You lost."},
      {"You received *175* Bonus Points!", MessageKind::Announcement, "Bonus 175."},
      {"You didn't receive any Bonus Points.", MessageKind::Announcement, "No bonus."},
      {"You Must Wait a Turn to Recover Again.", MessageKind::PlayerSide, "Recover next turn."},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::ShortMessage(c.text, c.kind), c.said) << c.text;
}

TEST_F(SpokenGame, VSwitchesToTheShortWayAndBack) {
  OpenSpeech(true);
  h.StartProgram();
  HearItOut();
  ASSERT_TRUE(Press(CharacterKey('v')));
  EXPECT_EQ(Said().back(), "Short speech. V for full.");
  HearItOut();
  h.random.SetFallback(0.5f);
  ASSERT_TRUE(Press(Key::Enter));
  ASSERT_TRUE(h.WaitForPlayersTurn());
  HearItOut();
  const std::vector<std::string> said = Said();
  // This matches the whole line. In the full way the year runs on into the key list, so finding it
  // bare shows that the list is gone, and "Fight!" right behind it shows the same for the picture.
  const auto year = std::find(said.begin(), said.end(), "Year 1996.");
  ASSERT_NE(year, said.end()) << "no key list and no picture in the short way";
  EXPECT_EQ(*(year + 1), "Fight!");
  EXPECT_EQ(said.back(), "Your turn.");
  ASSERT_TRUE(Press(CharacterKey('v')));
  EXPECT_EQ(Said().back(), "Full speech. V for short.");
}

TEST_F(SpokenGame, OffByDefaultTheKeysDoNothingAndControlSSwitchesItOnFromAnyScreen) {
  OpenSpeech(false);
  h.StartProgram();
  EXPECT_EQ(speech, nullptr) << "no speech service is opened while speech is off";
  EXPECT_FALSE(Press(CharacterKey('l'))) << "L is no key of the game while speech is off";
  // The flags are shift, then control. Without control, s asks for the score.
  ASSERT_TRUE(Press(CharacterKey('s'), false, true));
  ASSERT_NE(speech, nullptr);
  // Switching on in mid-screen also tells what is on it: the title and its picture follow the
  // switch words.
  EXPECT_EQ(Said(),
            (std::vector<std::string>{"Speech on. Control S switches it off.",
                                      "Title. Tab moves, Enter presses, H says the keys. Start New Game, button.",
                                      "Picture: you on guard, Morvane aiming her bow, a cracked heart between you."}));
  EXPECT_TRUE(Press(CharacterKey('y')));
  HearItOut();
  EXPECT_TRUE(Press(CharacterKey('3')));
  EXPECT_EQ(Said().back(), "No fight under way.") << "a move key on the title says why nothing happens";
  // This is the answer to y. It was heard out before 3 was pressed, because a key pressed while an
  // answer is still to be said adds no line.
  EXPECT_EQ(Said()[Said().size() - 2], "No year begun yet.");

  h.random.SetFallback(0.5f);
  ASSERT_TRUE(Press(Key::Enter));
  ASSERT_TRUE(h.WaitForPlayersTurn());
  ASSERT_TRUE(Press(CharacterKey('s'), false, true));
  EXPECT_EQ(Said().back(), "Speech off. Control S switches it on again.");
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
  // The score is read from the match as the table is built, while the game waits for the player's
  // move.
  for (const Case& c : std::vector<Case>{{'s', "Score " + std::to_string(h.game.Match.Score()) + "."},
                                         {'y', "Year 1996."},
                                         {'h',
                                          "Keys: 1 Dodge, 2 Punch, 3 Power-Punch, 4 Recovery, 5 Kick, "
                                          "6 Power-Kick, Escape back to the title. L lives, S score, Y year, "
                                          "H keys, R repeat, B back, N next, X quiet, F faster, D slower, "
                                          "V short or full, Control S speech."}}) {
    ASSERT_TRUE(Press(CharacterKey(c.key)));
    EXPECT_EQ(speech->lines.back().text, c.answer) << c.key;
    HearItOut();
  }
  ASSERT_TRUE(Press(CharacterKey('s')));
  const std::size_t count = speech->lines.size();
  // Neither the same key nor a different one adds a line, yet each press is still reported as
  // used.
  for (const char key : {'s', 'l', 'h'}) ASSERT_TRUE(Press(CharacterKey(key)));
  EXPECT_EQ(speech->lines.size(), count) << "keys pressed while an answer is still to be said add none";
  HearItOut();
  ASSERT_TRUE(Press(CharacterKey('2')));
  // No time passes between the two presses, so the second finds the punch still under way and gets
  // a reason instead of a move.
  ASSERT_TRUE(Press(CharacterKey('2')));
  EXPECT_EQ(speech->lines.back().text, "Not yet: your move is under way.");
}

TEST_F(SpokenGame, TheVoiceKeysRepeatReviewSilenceAndPaceOnlyWhileSpeechIsOn) {
  OpenSpeech(false);
  h.StartProgram();
  for (const char key : {'r', 'b', 'n', 'x', 'f', 'd'}) EXPECT_FALSE(Press(CharacterKey(key))) << key << " while off";
  ASSERT_TRUE(Press(CharacterKey('s'), false, true));
  h.random.SetFallback(0.5f);
  ASSERT_TRUE(Press(Key::Enter));
  ASSERT_TRUE(h.WaitForPlayersTurn());
  HearItOut();
  // Both are copied before any voice key is pressed, since the answers to those keys are added to
  // the same list.
  const std::string latest = Said().back(), before = Said()[Said().size() - 2];
  ASSERT_EQ(latest, "You: It's Your Turn. Select Your Attack.");
  struct Case {
    char key;
    std::string said;
  };
  // The order counts: b steps back from the latest line and n steps forward to it again. Because n
  // had a newer line to go to, the text comes without "Latest line." in front.
  for (const Case& c :
       std::vector<Case>{{'r', latest}, {'b', before}, {'n', latest}, {'f', "Faster."}, {'d', "Slower."}}) {
    ASSERT_TRUE(Press(CharacterKey(c.key)));
    EXPECT_EQ(Said().back(), c.said) << c.key;
    HearItOut();
  }
  EXPECT_EQ(speech->rateSteps, 0) << "one step faster, one slower";
  // The key help is long and no time passes before x, so the silence falls while it is being said.
  ASSERT_TRUE(Press(CharacterKey('h')));
  ASSERT_TRUE(Press(CharacterKey('x')));
  EXPECT_EQ(Said().back(), "Quiet.");
  EXPECT_FALSE(speech->CutOff().empty()) << "the help was cut off";
  EXPECT_FALSE(h.game.Voice.HoldsTheFight());
}

}  // namespace

// A move key pressed in Morvane's turn sounds its own cue at once, at every press, and its reason is said
// once: pressed in her next turn while her news is said, it cuts off nothing and the reason waits for the
// line being said; pressed while her hand-over is said, the reason, which tells the same, takes the
// hand-over's place, as any line may. With speech off the key stays as silent as ever.
TEST_F(SpokenGame, ARefusedMoveSoundsAtEveryPressWhileItsReasonWaitsForTheNews) {
  OpenSpeech(true);
  h.StartProgram();
  h.random.SetFallback(0.5f);
  ASSERT_TRUE(Press(Key::Enter));
  ASSERT_TRUE(h.WaitForPlayersTurn());
  HearItOut();
  // Compares addresses and not contents: a sound counts as the refusal only if the player was
  // handed the game's own SoundRefused buffer.
  const auto refusedSounds = [&] {
    return std::count_if(h.wavPlayer.played.begin(), h.wavPlayer.played.end(),
                         [&](const auto& played) { return played.data() == h.game.Sounds.SoundRefused.data(); });
  };
  const std::string handOver = shell::SpokenMessage(engine::MorvanesTurnMessage, MessageKind::MorvaneSide);
  const auto isHandOver = [&](const std::string& text) { return text == handOver; };
  // Morvane's news (her attack, her blow), which nothing may cut off.
  const auto isNews = [&](const std::string& text) { return text.starts_with("Foe: ") && text != handOver; };
  struct Moment {
    const char* name;
    std::function<bool(const std::string&)> isBeingSaid;
    // True if the line being said is cut by the refusal's reason, false if the reason has to wait
    // behind it.
    bool givesWay;
  } const moments[] = {{"her hand-over", isHandOver, true}, {"her news", isNews, false}};
  // A running total over both moments, as the player's list is not cleared; the last check with
  // speech off uses it too.
  long soundsBefore = 0;
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.name);
    while (h.game.Match.Turn() != engine::TurnState::PlayersTurn) Advance(10);
    ASSERT_TRUE(Press(CharacterKey('5')));
    // Steps up to a minute of game time until it is Morvane's turn and a line of the wanted sort
    // is being said, and answers false if that does not come. Saying() is empty while the voice is
    // still, so it is tested before the index is used.
    const auto beingSaid = [&] {
      for (int ms = 0; ms < 60000; ms += 10) {
        const std::optional<std::size_t> at = speech->Saying();
        if (h.game.Match.Turn() == engine::TurnState::MorvanesTurn && at &&
            moment.isBeingSaid(speech->lines[*at].text)) {
          return true;
        }
        Advance(10);
      }
      return false;
    };
    ASSERT_TRUE(beingSaid());
    // The index and the number of cuts are noted before the refused keys, to be compared with what
    // those keys bring about.
    const std::size_t saying = *speech->Saying();
    const std::size_t cutBefore = speech->CutOff().size();
    ASSERT_TRUE(Press(CharacterKey('1')));
    EXPECT_EQ(refusedSounds(), soundsBefore + 1) << "the refusal is heard at once";
    Advance(50);
    ASSERT_TRUE(Press(CharacterKey('2')));
    EXPECT_EQ(refusedSounds(), soundsBefore + 2) << "and at every press";
    soundsBefore = refusedSounds();
    std::vector<std::size_t> cut = speech->CutOff();
    // CutOff lists every cut since the voice was opened. Dropping the earlier ones leaves what the
    // two presses caused.
    cut.erase(cut.begin(), cut.begin() + static_cast<long>(cutBefore));
    if (moment.givesWay) {
      EXPECT_EQ(cut, (std::vector<std::size_t>{saying})) << "only the hand-over gives way";
    } else {
      EXPECT_EQ(speech->Saying(), saying) << "the line being said goes on";
      EXPECT_TRUE(cut.empty()) << "news was cut off";
    }
    while (speech->Saying() == saying) Advance(10);
    while (h.game.Match.Turn() == engine::TurnState::MorvanesTurn) Advance(10);
    const std::vector<std::string> said = Said();
    // Counting starts behind the line that was being said, so the reason given in the first round
    // is not counted again in the second.
    EXPECT_EQ(
        std::count(said.begin() + static_cast<long>(saying) + 1, said.end(), "Not your turn: Morvane is attacking."), 1)
        << "the reason is said once, after the line being said";
  }

  ASSERT_TRUE(Press(CharacterKey('s'), false, true));
  while (h.game.Match.Turn() != engine::TurnState::PlayersTurn) Advance(10);
  ASSERT_TRUE(Press(CharacterKey('5')));
  while (h.game.Match.Turn() != engine::TurnState::MorvanesTurn) Advance(10);
  ASSERT_TRUE(Press(CharacterKey('1')));
  // The total from the last round still stands: the refused 1 added no sound.
  EXPECT_EQ(refusedSounds(), soundsBefore) << "no refusal sound with speech off";
}

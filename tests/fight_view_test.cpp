// The fight with no window at all: what it tells its view and its clocks, in order, from the title menu
// through a year's first turns to the title again. Listeners such as speech rely on this order.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/match.h"
#include "support/engine_harness.h"
#include "support/match_setup.h"
#include "testkit/doubles.h"

namespace {

using engine::MessageKind;
using engine::Screen;

// Writes every call to the view, the clocks and the host into one log.
class Log : public engine::FightView, public engine::StepScheduler, public testing_support::RecordingHost {
 public:
  void ShowMessage(const std::string& text, MessageKind kind) override {
    Add("message " + std::to_string(engine::Number(kind)) + " " + text);
  }
  void ShowScore(std::int16_t score) override { Add("score " + std::to_string(score)); }
  // Life comes first, then the drawn width, and the player before Morvane: "bars 174/177 177/177"
  // is a player with 174 life whose bar is still drawn at 177.
  void ShowLifeBars(const engine::LifeBars& bars) override {
    Add("bars " + std::to_string(bars.player.life) + "/" + std::to_string(bars.player.width) + " " +
        std::to_string(bars.morvane.life) + "/" + std::to_string(bars.morvane.width));
  }
  void ShowYear(std::int16_t level) override { Add("year " + std::to_string(level)); }
  void ShowFightStarted() override { Add("fight started"); }
  void ShowScreen(Screen screen) override { Add("screen " + std::to_string(static_cast<int>(screen))); }
  void ShowLoading(bool loading) override { Add(loading ? "loading" : "menu"); }
  void Repaint() override { Add("repaint"); }
  void LetEventsRun() override { Add("events"); }
  bool CloseWindow() override {
    Add("close");
    return true;
  }
  void EndProgram() override { Add("end"); }

  void RunStepAfter(std::int16_t delayMs) override { Add("step in " + std::to_string(delayMs)); }
  void StopSteps() override { Add("steps off"); }
  void TickLifeBars(int intervalMs) override { Add("bars every " + std::to_string(intervalMs)); }
  void StopLifeBars() override { Add("bars off"); }

  void PlaySoundEffect(engine::SoundCue cue) override { Add("cue " + std::to_string(engine::Number(cue))); }
  void SelectMusic(engine::MusicTrack track) override { Add("music " + std::to_string(engine::Number(track))); }

  // Taking the lines empties the log, so each check sees only what happened since the last one.
  std::vector<std::string> Take() { return std::exchange(lines_, {}); }

 private:
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  std::vector<std::string> lines_;
};

struct Fight {
  Fight() {
    match.ChooseFastMessages(true);
    match.FinishStartUp();
    // A fixed pattern and position make Morvane's first move the same in every run.
    testing_support::MatchSetup(match).Patterns().Pattern[1] = "212121212121";
    testing_support::MatchSetup(match).Patterns().Position[1] = 1;
  }
  Log log;
  testkit::ScriptedRandom random;
  // The log plays three parts here, as view, step clock and host. It and the random source are
  // declared first because the match is built from them.
  engine::Match match{log, log, random, log};
};

TEST(FightView, ANewGameFromTheTitleMenuIsToldInOrder) {
  Fight f;
  f.match.StartNewGameClicked();
  // The music is chosen after the pending events have run and before the screen changes. The bars
  // start at full life and width 0 (177/0), and the 10 ms ticks then fill them.
  EXPECT_EQ(f.log.Take(),
            (std::vector<std::string>{"cue 3", "loading", "repaint", "events", "music 2", "menu", "screen 2",
                                      "bars 177/0 177/0", "bars every 10", "year 1", "score 0",
                                      "message 1 LEVEL 1: PREPARE TO FIGHT!", "fight started"}));
}

TEST(FightView, TheBarsFillThenTheDrawnSideIsToldItsTurn) {
  Fight f;
  f.match.StartGame(true);
  f.log.Take();
  f.random.Queue(0.75f);  // Morvane moves first
  std::vector<std::string> last;
  // The log records what is asked of the clocks and never acts on it, so the test ticks the bars
  // by hand. Each pass overwrites the lines of the one before, which leaves those of the tick that
  // ended NoTurn; 40 is a cap in case the turn never comes.
  for (int tick = 0; tick < 40 && f.match.Turn() == engine::TurnState::NoTurn; ++tick) {
    f.match.AnimateLifeBars();
    last = f.log.Take();
  }
  EXPECT_EQ(last, (std::vector<std::string>{"bars off", "message 3 It's Morvane's Turn. Morvane Is Thinking.",
                                            "step in 1000"}));
  // Each step first switches the step clock off and asks for the next step at its end: steps are
  // one-shots, 1000 ms apart with fast messages.
  f.match.RunStep();
  EXPECT_EQ(f.log.Take(), (std::vector<std::string>{"steps off", "message 3 -=-=- SLAP ATTACK -=-=-", "score 5",
                                                    "cue 4", "step in 1000"}));
  // A draw of 0 gives the weakest blow: 177 - 3 = 174 life, with the width left at 177 for the
  // ticks to shrink.
  f.random.Queue(0.0f);
  f.match.RunStep();
  EXPECT_EQ(f.log.Take(), (std::vector<std::string>{"steps off", "cue 2", "message 3 Morvane hits you for 3 Damage!",
                                                    "bars 174/177 177/177", "bars every 10", "step in 1000"}));
}

TEST(FightView, LeavingAFightStopsBothClocksBeforeTheTitleIsPainted) {
  Fight f;
  f.match.StartGame(true);
  f.log.Take();
  EXPECT_TRUE(f.match.LeaveGame());
  // Both clocks are off before the repaint and the events, as a tick or step of the abandoned
  // fight could otherwise run among those events.
  EXPECT_EQ(f.log.Take(),
            (std::vector<std::string>{"music 0", "screen 1", "bars off", "steps off", "repaint", "events", "music 7"}));
  EXPECT_FALSE(f.match.Pending());
}

}  // namespace

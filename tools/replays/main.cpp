// brimmock-record-replays OUTDIR: plays the games of the tests' replays headless, in virtual time, with a
// player who thinks for a moment before each move, and records each into OUTDIR as NAME.replay: a year
// won; a year lost and tried again; "Quit Playing" then "Continue Game"; closes in the middle of fights;
// clicks that land while a screen change lets events run; all five years to the victory. Beside each goes
// NAME.transcript, the message lines and the final state of the game as it was played, which playing the
// replay must give again.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/random.h"
#include "shell/replay.h"
#include "shell/replay_run.h"
#include "testkit/headless_game.h"

namespace {

using engine::Move;
using engine::TurnState;

// One recorded game: the real game headless, its loop heard by a recorder, its numbers from a chosen seed.
class Session {
 public:
  Session(const std::filesystem::path& file, float seed, unsigned playerSeed)
      : watch_(numbers_, [this](float s) { recorder_->Seeded(s); }), seeded_(watch_, seed), player_(playerSeed) {
    std::string reason;
    recorder_ = shell::ReplayRecorder::Open(file.string(), reason);
    if (!recorder_) throw std::runtime_error("cannot write " + file.string() + ": " + reason);
    game_ = std::make_unique<testkit::HeadlessGame>(&seeded_);
    game_->game.Transcript.MessageShown = [this](const std::string& line) { transcript_ += line + "\n"; };
    recorder_->Listen(game_->loop, game_->game);
    // Clicks that the player makes while a handler lets events run: the window takes them in then.
    game_->loop.SetInputPump([this] {
      for (forms::Widget* widget : landing_) forms::PostClick(game_->loop, *widget);
      landing_.clear();
    });
    game_->StartProgram();
  }

  // The message lines so far and the state the game is in.
  std::string Transcript() const { return transcript_ + shell::FinalState(game_->game) + "\n"; }
  shell::MainForm& Form() { return game_->form; }
  engine::Match& Match() { return game_->game.Match; }

  // A click as the window delivers it, after the player looked for a moment.
  void Click(forms::Widget& widget, int thinkMs = 0) {
    if (thinkMs == 0) thinkMs = Think();
    game_->loop.AdvanceBy(thinkMs);
    forms::PostClick(game_->loop, widget);
    game_->loop.AdvanceBy(0);
  }
  // Clicks that arrive the next time a handler lets events run.
  void ClickWhenEventsRun(forms::Widget& widget) { landing_.push_back(&widget); }
  void Close(int thinkMs = 0) {
    game_->loop.AdvanceBy(thinkMs == 0 ? Think() : thinkMs);
    forms::PostCloseRequest(Form(), game_->loop);
    game_->loop.AdvanceBy(0);
  }
  bool Over() const { return game_->form.Closed || game_->loop.Quitting(); }

  // Plays random moves at the player's pace until the condition holds (checked every 50 ms) or the time
  // runs out; answers whether it held.
  bool PlayUntil(const std::function<bool()>& done, int maxMs = 3600000) {
    for (int ms = 0; ms < maxMs && !Over(); ms += 50) {
      if (done()) return true;
      if (Match().Turn() == TurnState::PlayersTurn && Match().ScreenShown() == engine::Screen::Play) {
        const int think = Think();
        Click(Form().Actions[std::uniform_int_distribution<int>(0, engine::MoveCount - 1)(player_)], think);
        ms += think;
      } else {
        game_->loop.AdvanceBy(50);
      }
    }
    return done();
  }
  bool GameOverShown() { return Match().ScreenShown() == engine::Screen::GameOver; }
  bool VictoryShown() { return Match().ScreenShown() == engine::Screen::Victory; }

 private:
  int Think() { return std::uniform_int_distribution<int>(300, 1400)(player_); }

  platform::MersenneRandom numbers_;
  std::unique_ptr<shell::ReplayRecorder> recorder_;
  shell::SeedWatch watch_;
  shell::ReplayedSeed seeded_;
  std::mt19937 player_;
  std::unique_ptr<testkit::HeadlessGame> game_;
  std::vector<forms::Widget*> landing_;
  std::string transcript_;
};

// Tries seeds until the scripted game comes out as wanted; answers whether one did.
bool Record(const std::filesystem::path& file, const std::function<bool(Session&)>& script) {
  for (unsigned attempt = 1; attempt <= 200; ++attempt) {
    bool done = false;
    std::string transcript;
    {
      Session s(file, -1000.0f - 37.25f * static_cast<float>(attempt), attempt);
      done = script(s);
      transcript = s.Transcript();
    }
    if (done) {
      std::filesystem::path kept = file;
      kept.replace_extension(".transcript");
      std::FILE* out = std::fopen(kept.string().c_str(), "wb");
      if (!out || std::fwrite(transcript.data(), 1, transcript.size(), out) != transcript.size() ||
          std::fclose(out) != 0) {
        std::fprintf(stderr, "cannot write %s\n", kept.string().c_str());
        return false;
      }
      std::printf("%s\n", file.string().c_str());
      return true;
    }
  }
  std::fprintf(stderr, "no seed gave %s\n", file.string().c_str());
  return false;
}

}  // namespace

// Records every kept replay into `out`; 0 when each was recorded and written.
int RecordAll(const std::filesystem::path& out) {
  std::error_code error;
  std::filesystem::create_directories(out, error);
  if (error) {
    std::fprintf(stderr, "cannot create %s: %s\n", out.string().c_str(), error.message().c_str());
    return 1;
  }
  bool ok = true;

  ok &= Record(out / "year-won.replay", [](Session& s) {
    // The music switched off and on again first, as a setting changed.
    s.Click(s.Form().MusicEnabled);
    s.Click(s.Form().MusicEnabled);
    s.Click(s.Form().StartNewGame);
    if (!s.PlayUntil([&] { return s.Match().Level() == 2 && s.Match().Turn() == TurnState::PlayersTurn; })) {
      return false;
    }
    s.Close();
    s.Close();
    return s.Over();
  });

  ok &= Record(out / "year-lost-tried-again.replay", [](Session& s) {
    s.Click(s.Form().StartNewGame);
    if (!s.PlayUntil([&] { return s.GameOverShown(); })) return false;
    s.Click(s.Form().Action(Move::TryAgain));
    if (!s.PlayUntil([&] { return s.GameOverShown() || s.Match().Level() == 2; })) return false;
    s.Close();
    s.Click(s.Form().ExitGame);
    return s.Over();
  });

  ok &= Record(out / "quit-and-continue.replay", [](Session& s) {
    s.Click(s.Form().StartNewGame);
    if (!s.PlayUntil([&] { return s.GameOverShown(); })) return false;
    s.Click(s.Form().Action(Move::QuitPlaying));
    // Slow messages from the next year played.
    s.Click(s.Form().FastMessage);
    s.Click(s.Form().ContinueGame);
    if (!s.PlayUntil([&] { return s.GameOverShown() || s.Match().Score() > 400; })) return false;
    s.Close();
    s.Click(s.Form().ExitGame);
    return s.Over();
  });

  ok &= Record(out / "closes-mid-fight.replay", [](Session& s) {
    s.Click(s.Form().StartNewGame);
    // Closed on Morvane's turn, on a move under way and while the bars move.
    if (!s.PlayUntil([&] { return s.Match().Turn() == TurnState::MorvanesTurn; })) return false;
    s.Close(10);
    s.Click(s.Form().ContinueGame);
    if (!s.PlayUntil([&] { return s.Match().Turn() == TurnState::PlayersMoveUnderWay; })) return false;
    s.Close(10);
    s.Click(s.Form().ContinueGame);
    if (!s.PlayUntil([&] { return s.Form().LifeBarTimer.Enabled() && s.Match().Turn() != TurnState::NoTurn; })) {
      return false;
    }
    s.Close(10);
    s.Close();
    return s.Over();
  });

  ok &= Record(out / "clicks-during-screen-change.replay", [](Session& s) {
    // A second click on "Start New Game" and one on "Continue Game" land while the first sets up the game.
    s.ClickWhenEventsRun(s.Form().StartNewGame);
    s.ClickWhenEventsRun(s.Form().ContinueGame);
    s.Click(s.Form().StartNewGame);
    if (!s.PlayUntil([&] { return s.Match().Pending() && s.Match().Pending()->step == engine::Step::GameOver; })) {
      return false;
    }
    // "Try Again" and a move land while the game-over screen comes up.
    s.ClickWhenEventsRun(s.Form().Action(Move::TryAgain));
    s.ClickWhenEventsRun(s.Form().Action(Move::Kick));
    s.PlayUntil([&] { return s.Match().Level() == 2 || s.GameOverShown(); }, 120000);
    s.Close();
    s.Close();
    return s.Over();
  });

  ok &= Record(out / "five-years-victory.replay", [](Session& s) {
    s.Click(s.Form().StartNewGame);
    for (int tries = 0; tries < 40 && !s.VictoryShown(); ++tries) {
      if (!s.PlayUntil([&] { return s.VictoryShown() || s.GameOverShown(); }, 3600000)) return false;
      if (s.GameOverShown()) s.Click(s.Form().Action(Move::TryAgain));
    }
    if (!s.VictoryShown()) return false;
    s.Click(s.Form().Action(Move::Done));
    return s.Over();
  });

  return ok ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  try {
    return RecordAll(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

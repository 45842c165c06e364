// brimmock-snapshots OUTDIR: plays the real game headless, in virtual time on silent stand-ins for the
// sound device, sequencer and shell, and writes a PNG of every screen a player meets into OUTDIR.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "forms/event_loop.h"
#include "forms/fonts.h"
#include "forms/renderer.h"
#include "platform/clock.h"
#include "platform/midi_sequencer.h"
#include "platform/random.h"
#include "platform/resource_store.h"
#include "platform/shell_opener.h"
#include "platform/wav_player.h"
#include "shell/game.h"

namespace {

class Player {
 public:
  explicit Player(std::filesystem::path outDir) : outDir_(std::move(outDir)) {
    // Draws in list order make Morvane's patterns predictable; afterwards every draw is a middling one.
    for (int level = 1; level <= 5; ++level) {
      const int fragments = level <= 3 ? 4 : 5;
      for (int i = 0; i < fragments; ++i) random_.Queue(static_cast<float>(i) / static_cast<float>(fragments));
      random_.Queue(0.0f);
    }
    random_.SetFallback(0.4f);
  }

  void Snap(const char* name) {
    const std::filesystem::path file = outDir_ / (std::string(name) + ".png");
    if (forms::SavePng(renderer_.Render(form_), file.string())) {
      std::printf("%s\n", file.c_str());
    } else {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      ++failures_;
    }
  }
  void Click(forms::Widget& widget) { forms::DeliverClick(widget); }
  void Wait(int ms) { loop_.AdvanceBy(ms); }
  void WaitUntil(const std::function<bool()>& done) {
    for (int ms = 0; ms < 120000 && !done(); ms += 10) loop_.AdvanceBy(10);
  }
  void NextStep() {
    if (form_.Timer2.Enabled()) loop_.AdvanceBy(form_.Timer2.DueMs() - clock_.NowMs());
  }
  void WaitForPlayersTurn() {
    WaitUntil([this] { return game_.Match.TurnState == 1; });
  }
  // Wins the year being fought at once, with the bonus for a full life, up to the next year or the victory.
  void WinYear() {
    WaitForPlayersTurn();
    form_.MorvaneLife.Tag = "3";
    Click(form_.Action[4]);
    for (int step = 0; step < 4; ++step) NextStep();
  }

  MainForm& Form() { return form_; }
  int Failures() const { return failures_; }

 private:
  std::filesystem::path outDir_;
  platform::VirtualClock clock_{3600.0};
  forms::EventLoop loop_{clock_};
  platform::ScriptedRandom random_;
  platform::EmbeddedResourceStore resources_;
  platform::RecordingWavPlayer wavPlayer_;
  platform::RecordingSequencer sequencer_;
  platform::RecordingShellOpener shellOpener_;
  shell::Game game_{loop_, shell::Services{random_, resources_, wavPlayer_, sequencer_, shellOpener_}};
  MainForm& form_ = game_.Form1;
  forms::FontCache fonts_;
  forms::Renderer renderer_{fonts_};
  int failures_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path outDir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(outDir, error);
  if (error) {
    std::fprintf(stderr, "cannot create %s: %s\n", outDir.c_str(), error.message().c_str());
    return 1;
  }

  Player p(outDir);
  MainForm& f = p.Form();
  f.Load();
  p.Snap("title-loading");
  p.Wait(100);
  p.Snap("title-menu");

  p.Click(f.Command1);
  p.Snap("play-start");
  p.WaitForPlayersTurn();
  p.Snap("play-your-turn");
  p.Click(f.Action[2]);
  p.NextStep();
  p.Wait(200);
  p.Snap("play-your-hit");
  p.NextStep();
  p.NextStep();
  p.Snap("play-morvane-attacks");
  forms::CloseForm(f);
  p.Snap("title-continue");

  p.Click(f.Command3);
  p.WinYear();
  p.Wait(400);
  for (const char* name : {"play-1997", "play-1998", "play-1999", "play-2000"}) {
    p.Snap(name);
    p.WinYear();
    p.Wait(400);
  }
  p.Snap("victory");

  forms::CloseForm(f);
  p.Click(f.Command3);
  p.WaitForPlayersTurn();
  f.PlayerLife.Tag = "1";
  p.Click(f.Action[0]);
  p.NextStep();
  p.Snap("play-decided");
  p.NextStep();
  p.Snap("game-over");
  p.Click(f.Action[6]);
  p.Click(f.Command4);  // leaves no file behind
  return p.Failures() == 0 ? 0 : 1;
}

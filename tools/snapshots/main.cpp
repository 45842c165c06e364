// brimmock-snapshots OUTDIR: plays the real game headless, in virtual time on silent stand-ins for the
// sound device, sequencer and shell, and writes a PNG of every screen a player meets into OUTDIR; the
// title menu with the keyboard's focus, with a button held down, and a fight also at 2x and 3x.
#include <cstdio>
#include <filesystem>
#include <string>

#include "forms/fonts.h"
#include "forms/renderer.h"
#include "shell/window_settings.h"
#include "testkit/headless_game.h"
#include "testkit/png_file.h"

namespace {

// Plays the headless game and takes its pictures.
class Player {
 public:
  explicit Player(std::filesystem::path outDir) : outDir_(std::move(outDir)) {
    // Morvane's patterns come out orderly at the start; every other draw is a middling one.
    game_.random.SetFallback(0.4f);
  }

  void Snap(const char* name, int scale = 1) {
    const std::string suffix = scale == 1 ? "" : "@" + std::to_string(scale) + "x";
    const std::filesystem::path file = outDir_ / (std::string(name) + suffix + ".png");
    if (testkit::SavePng(renderer_.Render(game_.form, scale), file.string())) {
      std::printf("%s\n", file.c_str());
    } else {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      ++failures_;
    }
  }
  // Wins the year being fought at once, with the bonus for a full life, up to the next year or the victory.
  void WinYear() {
    game_.WaitForPlayersTurn();
    game_.game.Match.SetMorvaneLife(3);
    game_.Click(game_.form.Action(engine::Move::Kick));
    for (int step = 0; step < 4; ++step) game_.RunPendingStep();
  }

  testkit::HeadlessGame& Game() { return game_; }
  int Failures() const { return failures_; }

 private:
  std::filesystem::path outDir_;
  testkit::HeadlessGame game_;
  forms::FontCache fonts_{shell::BuiltInFontFaces()};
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
  testkit::HeadlessGame& g = p.Game();
  shell::MainForm& f = g.form;
  g.StartProgram([&p] { p.Snap("title-loading"); });
  p.Snap("title-menu");
  // Tab has moved the focus past the greyed "Continue Game"; then "Start New Game" is held down.
  f.ActiveControl = &f.InstructionsButton;
  f.FocusRectShown = true;
  for (int scale : {1, 2, 3}) p.Snap("title-focus", scale);
  f.PushedControl = &f.StartNewGame;
  for (int scale : {1, 2, 3}) p.Snap("title-pressed", scale);
  f.PushedControl = &f.MusicEnabled;
  p.Snap("title-box-pressed");
  f.PushedControl = nullptr;
  f.ActiveControl = &f.StartNewGame;
  f.FocusRectShown = false;

  g.Click(f.StartNewGame);
  p.Snap("play-start");
  g.WaitForPlayersTurn();
  for (int scale : {1, 2, 3}) p.Snap("play-your-turn", scale);
  g.Click(f.Action(engine::Move::PowerPunch));
  g.RunPendingStep();
  g.loop.AdvanceBy(200);
  p.Snap("play-your-hit");
  g.RunPendingStep();
  g.RunPendingStep();
  p.Snap("play-morvane-attacks");
  forms::CloseForm(f);
  p.Snap("title-continue");

  g.Click(f.ContinueGame);
  p.WinYear();
  g.loop.AdvanceBy(400);
  for (const char* name : {"play-1997", "play-1998", "play-1999", "play-2000"}) {
    p.Snap(name);
    p.WinYear();
    g.loop.AdvanceBy(400);
  }
  p.Snap("victory");

  forms::CloseForm(f);
  g.Click(f.ContinueGame);
  g.WaitForPlayersTurn();
  // The player's life falls through the match, so the bar shrinks as a player would see it.
  g.game.Match.SetPlayerLife(1);
  g.Click(f.Action(engine::Move::Dodge));
  g.RunPendingStep();
  p.Snap("play-decided");
  g.RunPendingStep();
  p.Snap("game-over");
  g.Click(f.Action(engine::Move::QuitPlaying));
  g.Click(f.ExitGame);  // leaves no file behind
  return p.Failures() == 0 ? 0 : 1;
}

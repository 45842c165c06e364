// Wires the match to the window design and the virtual clock the way the game's shell does.
#include "support/engine_harness.h"

#include "shell/main_window.h"
#include "support/match_setup.h"

namespace testing_support {

EngineHarness::EngineHarness() {
  shell::DesignMainForm(form);
  loop.AddTimer(form.LifeBarTimer);
  loop.AddTimer(form.StepTimer);
  loop.AddTimer(form.MusicTimer);
  form.LifeBarTimer.Tick = [this] { game.AnimateLifeBars(); };
  form.StepTimer.Tick = [this] {
    game.RunStep();
    messages.push_back({form.InfoText.Caption, form.InfoText.BackColor, clock.NowMs()});
  };
  form.Unload = [this](bool& cancel) { cancel = game.WindowClosing(); };
  form.StartNewGame.Click = [this] { game.StartNewGameClicked(); };
  form.ContinueGame.Click = [this] { game.ContinueGameClicked(); };
  form.ExitGame.Click = [this] { game.ExitGameClicked(); };
  for (std::size_t i = 0; i < form.Actions.size(); ++i) {
    form.Actions[i].Click = [this, i] { game.ChooseAction(engine::MoveAt(i)); };
  }
  loop.SetPainter([this] { flashes.push_back({form.InfoText.Caption, form.InfoText.BackColor, clock.NowMs()}); });
  game.ChooseFastMessages(true);
  // Full lives, as a level starts, for tests that resolve a single blow.
  testing_support::MatchSetup(game).Bars().player.life = engine::FullLife;
  testing_support::MatchSetup(game).Bars().morvane.life = engine::FullLife;
  // Morvane's patterns are fixed here so that a test knows the attack it meets; a test may set its own.
  testing_support::MatchSetup(game).Patterns().Pattern = {
      "", "212121212121", "12321121323112", "2134234131442413", "41525242234125412354", "2513426234152653652421463"};
  testing_support::MatchSetup(game).Patterns().Position = {0, 1, 1, 1, 1, 1};
}

void EngineHarness::StartFightWith(std::int16_t level, std::int16_t firstSide) {
  game.StartLevel(level);
  random.Queue(firstSide == 1 ? 0.0f : 0.75f);
  const auto wanted = static_cast<engine::TurnState>(firstSide);
  for (int ms = 0; ms < 5000 && game.Turn() != wanted; ms += 10) loop.AdvanceBy(10);
  messages.clear();
  flashes.clear();
  host.cues.clear();
}

void EngineHarness::RunPendingStep() {
  if (form.StepTimer.Enabled()) loop.AdvanceBy(form.StepTimer.DueMs() - clock.NowMs());
}

void EngineHarness::Click(int index) {
  forms::DeliverClick(form.Actions[static_cast<std::size_t>(index)]);
  messages.push_back({form.InfoText.Caption, form.InfoText.BackColor, clock.NowMs()});
}

void EngineHarness::SetLives(std::int16_t player, std::int16_t morvane) {
  testing_support::MatchSetup(game).Bars().player.life = player;
  testing_support::MatchSetup(game).Bars().morvane.life = morvane;
}

std::string EngineHarness::PendingStep() const {
  return game.Pending() ? engine::Describe(*game.Pending()) : std::string();
}

}  // namespace testing_support

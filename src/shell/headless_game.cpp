// Playing the whole game headless.
#include "shell/headless_game.h"

namespace shell {

// Level 1 queues 0, 0.25, 0.5, 0.75 and a closing 0; level 4 queues 0, 0.2, 0.4, 0.6, 0.8 and 0.
// That makes 27 draws over the five levels.
void QueueOrderlyPatternDraws(platform::ScriptedRandom& random) {
  for (int level = 1; level <= 5; ++level) {
    const int fragments = level <= 3 ? 4 : 5;
    for (int i = 0; i < fragments; ++i) random.Queue(static_cast<float>(i) / static_cast<float>(fragments));
    random.Queue(0.0f);
  }
}

HeadlessGame::HeadlessGame(platform::Random* source) : randomSource(source ? *source : random) {}

void HeadlessGame::StartProgram() {
  form.Load();
  // Compares addresses: a caller's own source gets no script.
  if (&randomSource == &random) QueueOrderlyPatternDraws(random);
  loop.AdvanceBy(100);
}

void HeadlessGame::RunPendingStep() {
  if (form.StepTimer.Enabled()) loop.AdvanceBy(form.StepTimer.DueMs() - clock.NowMs());
}

bool HeadlessGame::WaitUntil(const std::function<bool()>& condition, int maxMs) {
  // The limit is rounded up to whole slices: maxMs 25 can advance 30 ms. With 0 the condition is
  // only checked.
  for (int ms = 0; ms < maxMs && !condition(); ms += 10) loop.AdvanceBy(10);
  return condition();
}

bool HeadlessGame::WaitForPlayersTurn(int maxMs) {
  return WaitUntil([this] { return game.Match.TurnState == engine::TurnState::PlayersTurn; }, maxMs);
}

}  // namespace shell

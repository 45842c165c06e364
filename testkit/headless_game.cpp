// Playing the whole game headless, in a TEMP of its own.
#include "testkit/headless_game.h"

namespace testkit {

void QueueOrderlyPatternDraws(ScriptedRandom& random) {
  for (std::int16_t level = engine::FirstLevel; level <= engine::LastLevel; ++level) {
    const int fragments = engine::AttackPatterns::FragmentCount(level);
    // Four fragments queue 0, 0.25, 0.5 and 0.75, so a draw never reaches 1.
    for (int i = 0; i < fragments; ++i) random.Queue(static_cast<float>(i) / static_cast<float>(fragments));
    random.Queue(0.0f);
  }
}

HeadlessGame::HeadlessGame(platform::Random* source) : randomSource(source ? *source : random) {
  loop.SetPainter([this] { paintedHeights.push_back(form.Height); });
}

void HeadlessGame::StartProgram(const std::function<void()>& atLoadingBanner) {
  form.Load();
  if (atLoadingBanner) atLoadingBanner();
  // Compares addresses: a source brought by the caller gets no queued draws, even if it is
  // scripted too.
  if (&randomSource == &random) QueueOrderlyPatternDraws(random);
  loop.AdvanceBy(engine::LoadingTickMs);
}

void HeadlessGame::RunPendingStep() {
  // Advances by the remaining delay only: due at 5000 with the clock at 4800 gives 200 ms.
  if (form.StepTimer.Enabled()) loop.AdvanceBy(form.StepTimer.DueMs() - clock.NowMs());
}

bool HeadlessGame::WaitUntil(const std::function<bool()>& condition, int maxMs) {
  // Whole steps can overrun the limit: a maxMs of 25 may advance 30 ms.
  for (int ms = 0; ms < maxMs && !condition(); ms += 10) loop.AdvanceBy(10);
  return condition();
}

bool HeadlessGame::WaitForPlayersTurn(int maxMs) {
  return WaitUntil([this] { return game.Match.Turn() == engine::TurnState::PlayersTurn; }, maxMs);
}

void HeadlessGame::ForgetRecordings() {
  wavPlayer.played.clear();
  sequencer.commands.clear();
  paintedHeights.clear();
}

std::vector<std::string> HeadlessGame::OpenedFiles() const {
  std::vector<std::string> files;
  for (const std::string& command : sequencer.commands) {
    if (command.rfind("open \"", 0) != 0) continue;
    // The last quotation mark ends the path, so one inside the name is kept.
    const std::size_t end = command.rfind('"');
    files.push_back(command.substr(6, end - 6));
  }
  return files;
}

int PlayOneRandomGame(HeadlessGame& h, std::mt19937& player, int stepMs) {
  using engine::Move;
  using engine::TurnState;
  h.Click(h.form.StartNewGame);
  // No time limit here: only the victory or game-over screen ends the loop.
  while (true) {
    h.loop.AdvanceBy(stepMs);
    if (h.game.Match.ScreenShown() == engine::Screen::Victory) {
      forms::CloseForm(h.form);  // the victory screen: back to the title
      return engine::LastLevel + 1;
    }
    if (h.game.Match.ScreenShown() == engine::Screen::GameOver) {
      const int year = h.game.Match.Level();
      h.Click(h.form.Action(Move::QuitPlaying));
      return year;
    }
    if (h.game.Match.Turn() == TurnState::PlayersTurn) {
      // The distribution includes both ends, hence the minus one.
      h.Click(h.form.Actions[std::uniform_int_distribution<int>(0, engine::MoveCount - 1)(player)]);
    }
  }
}

}  // namespace testkit

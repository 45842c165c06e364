// The whole-game fixture: a private temporary directory and the game on recording doubles.
#include "support/game_harness.h"

namespace testing_support {

void QueueOrderlyPatternDraws(platform::ScriptedRandom& random) {
  for (int level = 1; level <= 5; ++level) {
    const int fragments = level <= 3 ? 4 : 5;
    for (int i = 0; i < fragments; ++i) random.Queue(static_cast<float>(i) / static_cast<float>(fragments));
    random.Queue(0.0f);
  }
}

GameHarness::GameHarness(platform::Random* randomSource) : randomSource(randomSource ? *randomSource : random) {
  loop.SetPainter([this] { paintedHeights.push_back(form.Height); });
}

void GameHarness::StartProgram() {
  form.Load();
  if (&randomSource == &random) QueueOrderlyPatternDraws(random);
  loop.AdvanceBy(100);
}

bool GameHarness::WaitForPlayersTurn(int maxMs) {
  for (int ms = 0; ms < maxMs && game.Match.TurnState != 1; ms += 10) loop.AdvanceBy(10);
  return game.Match.TurnState == 1;
}

std::vector<std::string> GameHarness::OpenedFiles() const {
  std::vector<std::string> files;
  for (const std::string& command : sequencer.commands) {
    if (command.rfind("open \"", 0) != 0) continue;
    const std::size_t end = command.rfind('"');
    files.push_back(command.substr(6, end - 6));
  }
  return files;
}

}  // namespace testing_support

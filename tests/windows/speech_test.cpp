// SAPI under the game: the voice object, made through COM on the voice's own thread, takes lines and
// cut-offs without waiting and tells when they are over, and a voice class that cannot be made leaves
// silence and one line in the diagnostic log.
#include "platform/speech.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/sapi_speech.h"
#include "support/captured_log.h"

namespace {

struct SapiSpeech : ::testing::Test {
  testing_support::CapturedLog log;
};

TEST_F(SapiSpeech, TheStandardVoiceIsMadeThroughComAndTakesLinesAndCutOffs) {
  {
    const std::unique_ptr<platform::Speech> speech = platform::OpenSystemSpeech();
    ASSERT_NE(speech, nullptr);
    speech->Speak("Ring: LEVEL 1: PREPARE TO FIGHT!", false);
    speech->Speak("You: It's Your Turn. Select Your Attack.", false);
    speech->Speak("Year 1997.", true);
    speech->ChangeRate(1);
    speech->Stop();
    const auto start = std::chrono::steady_clock::now();
    while (speech->Finished() < 3 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(speech->Finished(), 3u) << "every line is over once the voice is stopped";
  }
  // One line says which way speech went; a voice with no engine behind it (Wine has none) refuses every
  // line, and the log says so once.
  std::size_t ways = 0, refusals = 0;
  for (const std::string& line : log.lines) {
    refusals += line.find("refused") != std::string::npos ? 1 : 0;
    ways += line.find("SAPI") != std::string::npos && line.find("refused") == std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(ways, 1u);
  EXPECT_LE(refusals, 1u);
}

TEST_F(SapiSpeech, AVoiceThatCannotBeMadeMeansSilenceAndOneLogLine) {
  // A class nobody registered.
  constexpr CLSID nobody = {0x0badc0de, 0x1234, 0x5678, {0x9a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, 0x78}};
  {
    const std::unique_ptr<platform::Speech> speech = platform::OpenSapiSpeech(nobody);
    ASSERT_NE(speech, nullptr);
    speech->Speak("Ring: LEVEL 1: PREPARE TO FIGHT!", true);
    speech->Speak("Year 1997.", false);
    speech->Stop();
  }
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("stays silent"), std::string::npos) << log.lines[0];
}

}  // namespace

// SAPI under the game: the voice object made through COM takes lines and cut-offs without waiting, and a
// voice class that cannot be made leaves silence and one line in the diagnostic log.
#include "platform/speech.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/windows/sapi_speech.h"
#include "support/captured_log.h"

namespace {

struct SapiSpeech : ::testing::Test {
  testing_support::CapturedLog log;
};

TEST_F(SapiSpeech, TheStandardVoiceIsMadeThroughComAndTakesLinesAndCutOffs) {
  const std::unique_ptr<platform::Speech> speech = platform::OpenSystemSpeech();
  ASSERT_NE(speech, nullptr);
  ASSERT_EQ(log.lines.size(), 1u) << "one line says which way speech went";
  speech->Speak("Ring: LEVEL 1: PREPARE TO FIGHT!", false);
  speech->Speak("You: It's Your Turn. Select Your Attack.", false);
  speech->Speak("Year 1997.", true);
  speech->Stop();
  // A voice with no engine behind it (Wine has none) refuses every line, and the log says so once.
  std::size_t refusals = 0;
  for (const std::string& line : log.lines) refusals += line.find("refused") != std::string::npos ? 1 : 0;
  EXPECT_LE(refusals, 1u);
}

TEST_F(SapiSpeech, AVoiceThatCannotBeMadeMeansSilenceAndOneLogLine) {
  // A class nobody registered.
  constexpr CLSID nobody = {0x0badc0de, 0x1234, 0x5678, {0x9a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, 0x78}};
  const std::unique_ptr<platform::Speech> speech = platform::OpenSapiSpeech(nobody);
  ASSERT_NE(speech, nullptr);
  speech->Speak("Ring: LEVEL 1: PREPARE TO FIGHT!", true);
  speech->Stop();
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("stays silent"), std::string::npos) << log.lines[0];
}

}  // namespace

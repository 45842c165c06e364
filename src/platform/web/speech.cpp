// Speech in the page: each line goes to the page's speech script (web/speech.js), which puts it into a
// polite live region for the browser's own screen reader and, while speech is on, says it with the Web
// Speech API. A page without that script stays silent.
#include "platform/speech.h"

#include <emscripten.h>

namespace {

// JavaScript, which the formatter would break.
// clang-format off
EM_JS(void, brimmock_speak, (const char* text, int interrupt), {
  if (globalThis.brimmockSpeech) globalThis.brimmockSpeech.speak(UTF8ToString(text), interrupt !== 0);
});

EM_JS(void, brimmock_stop_speaking, (), {
  if (globalThis.brimmockSpeech) globalThis.brimmockSpeech.stop();
});

EM_JS(int, brimmock_screen_reader_asked, (), {
  return globalThis.brimmockSpeech && globalThis.brimmockSpeech.asked() ? 1 : 0;
});
// clang-format on

class PageSpeech : public platform::Speech {
 public:
  void Speak(const std::string& text, bool interruptPrevious) override {
    brimmock_speak(text.c_str(), interruptPrevious ? 1 : 0);
  }
  void Stop() override { brimmock_stop_speaking(); }
};

}  // namespace

namespace platform {

std::unique_ptr<Speech> OpenSystemSpeech() { return std::make_unique<PageSpeech>(); }

// A page cannot see the screen reader; the page's address may ask for speech ("?speak").
bool ScreenReaderRunning() { return brimmock_screen_reader_asked() != 0; }

}  // namespace platform

// Speech in the page, through the page's speech script (web/speech.js): every line the game would say goes
// into a polite live region for the browser's own screen reader, speech on or off, and while the game's
// speech is on it is also said with the Web Speech API. The state of the fight is kept as text beside it. A
// page without that script stays silent.
#include "platform/speech.h"

#include <emscripten.h>

#include "platform/page_controls.h"

namespace {

// JavaScript, which the formatter would break.
// clang-format off
EM_JS(void, brimmock_speak, (const char* text, int interrupt), {
  if (globalThis.brimmockSpeech) globalThis.brimmockSpeech.speak(UTF8ToString(text), interrupt !== 0);
});

EM_JS(void, brimmock_show_spoken, (const char* text), {
  if (globalThis.brimmockSpeech) globalThis.brimmockSpeech.show(UTF8ToString(text));
});

EM_JS(void, brimmock_stop_speaking, (), {
  if (globalThis.brimmockSpeech) globalThis.brimmockSpeech.stop();
});

EM_JS(double, brimmock_lines_over, (), {
  return globalThis.brimmockSpeech ? globalThis.brimmockSpeech.over() : 0;
});

EM_JS(void, brimmock_change_rate, (int steps), {
  if (globalThis.brimmockSpeech) globalThis.brimmockSpeech.changeRate(steps);
});

EM_JS(void, brimmock_show_status, (const char* text), {
  if (globalThis.brimmockSpeech) globalThis.brimmockSpeech.status(UTF8ToString(text));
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
  // The page counts the lines whose utterance ended, failed or was cancelled.
  std::uint64_t Finished() const override { return static_cast<std::uint64_t>(brimmock_lines_over()); }
  void ChangeRate(int steps) override { brimmock_change_rate(steps); }
};

// The live region keeps every line; the screen reader reads them in turn, so nothing is cut off there.
class LiveRegion : public platform::Speech {
 public:
  void Speak(const std::string& text, bool) override {
    ++shown_;
    brimmock_show_spoken(text.c_str());
  }
  void Stop() override {}
  std::uint64_t Finished() const override { return shown_; }

 private:
  std::uint64_t shown_ = 0;
};

}  // namespace

namespace platform {

std::unique_ptr<Speech> OpenSystemSpeech() { return std::make_unique<PageSpeech>(); }

std::unique_ptr<Speech> OpenTranscript() { return std::make_unique<LiveRegion>(); }

void ShowStatus(const std::string& text) { brimmock_show_status(text.c_str()); }

// A page cannot see the screen reader; the page's address may ask for speech ("?speak").
bool ScreenReaderRunning() { return brimmock_screen_reader_asked() != 0; }

}  // namespace platform

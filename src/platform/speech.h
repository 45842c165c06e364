// The desktop's speech service, for players who cannot see the screen: one voice that says a text now or
// after what it is saying, and falls silent on request. Each platform has its own service behind it.
#pragma once

#include <memory>
#include <string>

namespace platform {

class Speech {
 public:
  virtual ~Speech() = default;
  // Says the text without waiting for it to be spoken. With interruptPrevious, whatever is being said or
  // waits to be said is cut off first; otherwise the text waits its turn.
  virtual void Speak(const std::string& text, bool interruptPrevious) = 0;
  // Cuts off everything being said or waiting.
  virtual void Stop() = 0;
};

// Says nothing: where the platform has no voice.
class SilentSpeech : public Speech {
 public:
  void Speak(const std::string&, bool) override {}
  void Stop() override {}
};

// The platform's speech service. Without one (no speech-dispatcher, no voice installed) it says nothing
// and writes one line to the diagnostic log; it never fails the game.
std::unique_ptr<Speech> OpenSystemSpeech();

// Where the host shows every line the game would say to its own screen reader, whether or not the game's
// speech is on: the page's live region. Nothing on a desktop, whose screen reader cannot see the game.
std::unique_ptr<Speech> OpenTranscript();

// Whether the desktop reports that a screen reader is running, so that the game speaks by itself.
bool ScreenReaderRunning();

}  // namespace platform

// The desktop's speech service, for players who cannot see the screen: one voice that says a text now or
// after what it is saying, falls silent on request, and tells how many of its texts are over. Each
// platform has its own service behind it; none of their calls waits on the service.
#pragma once

#include <cstdint>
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
  // How many of the texts given so far are over: said to the end, cut off, or lost with a service that
  // stopped answering. Texts are said in the order given, so these are the first ones.
  virtual std::uint64_t Finished() const = 0;
  // Makes the voice faster (steps above 0) or slower by that many steps of the service's rate, for the
  // rest of the run; where the service has no rate, nothing changes.
  virtual void ChangeRate(int steps) { (void)steps; }
};

// Says nothing: where the platform has no voice. Every text is over as soon as it is given.
class SilentSpeech : public Speech {
 public:
  void Speak(const std::string&, bool) override { ++given_; }
  void Stop() override {}
  std::uint64_t Finished() const override { return given_; }

 private:
  std::uint64_t given_ = 0;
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

// What the game says to a player who cannot see it, and when one line may cut off another: the voice's
// switch and its pacing, in the game's own time, with no knowledge of the platform's speech service.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/rules.h"
#include "forms/widget.h"
#include "platform/clock.h"
#include "platform/speech.h"

namespace shell {

// Whether the environment asks for speech: BRIMMOCK_SPEAK=1. The command line's --speak asks for it too.
bool SpeechRequested();

// A message line as it is said: a cue word for its kind ("Ring" the game's announcements, "You" the
// player's side, "Foe" Morvane's side), then the text without its "-=-=-" decoration.
std::string SpokenMessage(const std::string& text, engine::MessageKind kind);
// The turn hand-overs and the banners of the player's own moves: a line the player already knows.
bool IsChatter(const std::string& text, engine::MessageKind kind);
// A control as the keyboard's focus finds it: "Music Enabled?, check box, checked".
std::string DescribeControl(const forms::Widget& widget);

// How a line joins what is being said.
enum class Cut {
  // A line of news: waits behind what is being said, and is never cut off by a later message line.
  Message,
  // A line the player already knows (IsChatter): waits as a message does, but the next message line
  // cuts off what is left of it once the voice has fallen behind the game.
  Chatter,
  // Cuts off everything: a new screen, the focus moving, the answer to a key.
  Everything,
};

class Narrator {
 public:
  using Opener = std::function<std::unique_ptr<platform::Speech>()>;
  // The speech service is opened the first time speech is switched on.
  Narrator(platform::Clock& clock, Opener opener) : clock_(clock), opener_(std::move(opener)) {}

  void SetOpener(Opener opener) { opener_ = std::move(opener); }
  // Where the host shows every line to its own screen reader (a page's live region): it gets each line,
  // speech on or off, and keeps them all, since nothing is cut off there.
  void SetTranscript(std::unique_ptr<platform::Speech> transcript) { transcript_ = std::move(transcript); }
  bool On() const { return on_; }
  // Switches speech and says so, with the key that switches it back.
  void SwitchOn(bool on);
  // Says a line while speech is on; the transcript shows it either way.
  void Say(const std::string& text, Cut cut);
  // Whether this text is the last line said and still being spoken.
  bool StillSaying(const std::string& text) const;

  // The default voice says about 17 characters a second, and pauses between lines.
  static std::int64_t EstimatedMs(const std::string& text);

 private:
  void Send(const std::string& text, bool interrupt, bool news);

  platform::Clock& clock_;
  Opener opener_;
  std::unique_ptr<platform::Speech> speech_;
  std::unique_ptr<platform::Speech> transcript_;
  bool on_ = false;
  // Estimates in the game's clock: when the voice will have said everything sent, when it will have said
  // the last line that is news rather than chatter, and until when the switch's own words are kept whole.
  std::int64_t doneAtMs_ = 0;
  std::int64_t newsDoneAtMs_ = 0;
  std::int64_t switchWordsUntilMs_ = 0;
  std::string last_;
};

}  // namespace shell

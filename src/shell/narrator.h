// What the game says to a player who cannot see it, and when one line may cut off another: the voice's
// switch and its pacing, in the game's own time, with no knowledge of the platform's speech service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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
// The same line in the short way of speaking: the essentials without the cue word ("Slap attack", "5.",
// "Your turn."), or nothing at all for a line the short way leaves out (the player's own banners).
std::string ShortMessage(const std::string& text, engine::MessageKind kind);
// The turn hand-overs and the banners of the player's own moves: a line the player already knows.
bool IsChatter(const std::string& text, engine::MessageKind kind);
// A control as the keyboard's focus finds it: "Music Enabled?, check box, checked".
std::string DescribeControl(const forms::Widget& widget);

// How a line joins what is being said.
enum class Cut {
  // A line of news: waits behind what is being said, is never cut off by a later line, and holds the
  // fight's next step until it has been said.
  Message,
  // A line the player already knows (IsChatter): waits as a message does, but the next line cuts off what
  // is left of it, and the fight does not wait for it.
  Chatter,
  // A screen or a year: waits behind the news, and cuts off everything else still to be said, which the
  // new screen has made old.
  Screen,
  // What follows a screen (its picture), a player's own control of the voice: waits behind everything,
  // and cuts off only chatter.
  AfterNews,
  // The answer to a key: as a screen, but while one answer is still to be said, the keys pressed meanwhile
  // add none, so that keys pressed faster than the voice speaks never leave it behind the game.
  Answer,
  // Cuts off everything: the switch's words.
  Everything,
  // The focus moving, a box ticked: cuts off everything as the switch does, but stays out of the host's
  // transcript, since the page's own control that takes the focus tells its screen reader itself.
  Focus,
};

class Narrator {
 public:
  using Opener = std::function<std::unique_ptr<platform::Speech>()>;
  // How many of the latest lines the player can step back through.
  static constexpr std::size_t ReviewLength = 20;

  // The speech service is opened the first time speech is switched on.
  Narrator(platform::Clock& clock, Opener opener) : clock_(clock), opener_(std::move(opener)) {}

  void SetOpener(Opener opener) { opener_ = std::move(opener); }
  // Where the host shows every line to its own screen reader (a page's live region): it gets each line,
  // speech on or off, and keeps them all, since nothing is cut off there.
  void SetTranscript(std::unique_ptr<platform::Speech> transcript) { transcript_ = std::move(transcript); }
  bool On() const { return on_; }
  // Switches speech and says so, with the key that switches it back.
  void SwitchOn(bool on);
  // Says a line while speech is on; the transcript shows it either way. False when the line was left out:
  // an answer while another is still to be said.
  bool Say(const std::string& text, Cut cut);
  // Whether this text was given to the voice and is not yet over.
  bool StillSaying(const std::string& text);
  // Whether the voice is still saying a line the fight waits for: news, a screen, an answer. A voice that
  // never tells a line's end holds the fight no longer than the slowest voice would take to say it.
  bool HoldsTheFight();

  // The player's own controls of the voice. Each is said, and none is kept in the review.
  // Says the latest line again.
  void RepeatLast();
  // Steps back (-1) or forward (+1) through the latest lines and says the one reached.
  void Review(int step);
  // Cuts off what is being said and everything waiting, with speech still on.
  void Silence();
  // Makes the voice faster (+1) or slower (-1) for the rest of the run.
  void ChangeRate(int step);

 private:
  struct Line {
    std::uint64_t number = 0;
    std::string text;
    bool holds = false;
    bool chatter = false;
    bool answer = false;
    bool news = false;
    // Until when the fight waits for it at most.
    std::int64_t heldUntilMs = 0;
  };
  // Whether a line joining now in this way cuts off what is left unsaid.
  bool CutsOff(Cut cut);
  void Send(const std::string& text, Cut cut);
  // Forgets the lines the voice has finished.
  void ForgetSaid();

  platform::Clock& clock_;
  Opener opener_;
  std::unique_ptr<platform::Speech> speech_;
  std::unique_ptr<platform::Speech> transcript_;
  bool on_ = false;
  // The lines given to the voice and not yet over, oldest first.
  std::deque<Line> unsaid_;
  std::uint64_t given_ = 0;
  // The switch's own words, which nothing cuts off.
  std::uint64_t switchWords_ = 0;
  // The latest lines said, for the player to step through, and where the player stands in them.
  std::deque<std::string> review_;
  std::size_t reviewAt_ = 0;
};

}  // namespace shell

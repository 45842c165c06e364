// A MIDI sequencer made ready on a thread of its own, so that the window opens and draws while the
// synthesizer loads its soundfont; what the game asks meanwhile is kept, and the piece last opened and
// played starts from its beginning the moment the sequencer is ready.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/sequencer_commands.h"

namespace platform {

class BackgroundSequencer : public CommandTextSequencer {
 public:
  using Maker = std::function<std::unique_ptr<MidiSequencer>()>;

  // Making the synthesizer loads libraries and reads the soundfont, which holds up a window being made
  // beside it (both wait for the same loader and the same memory map), so a host may start the making
  // only once its window is on the screen.
  enum class Start { AtOnce, WhenAsked };
  // Starts making the sequencer on its own thread, at once or at Begin.
  explicit BackgroundSequencer(Maker make, Start start = Start::AtOnce);
  BackgroundSequencer(const BackgroundSequencer&) = delete;
  BackgroundSequencer& operator=(const BackgroundSequencer&) = delete;
  // Waits for the making to end (a soundfont cannot be left half loaded), then lets the sequencer go
  // without playing what was still waiting for it.
  ~BackgroundSequencer() override;

  // Starts the making that was left for later; calls after the first change nothing.
  void Begin();
  bool Ready() const;
  void WaitUntilReady() const;

 private:
  // Before the sequencer is ready these answer as it would, from the game's requests alone: a piece
  // is checked to be a MIDI file that can be read, and "play song" is kept for later. After, they pass
  // the commands on.
  int Open(std::string_view path) override;
  int Play() override;
  int Close() override;
  void Make();

  mutable std::mutex lock_;
  mutable std::condition_variable readied_;
  std::unique_ptr<MidiSequencer> sequencer_;
  bool ready_ = false;
  bool stopping_ = false;
  // The piece opened before the sequencer was ready, and whether it was played.
  std::optional<std::string> waitingPiece_;
  bool waitingPlays_ = false;
  // The waiting piece would not open in the sequencer once it was ready; the game still counts it
  // open, so its "close song" succeeds.
  bool lostPiece_ = false;
  Maker make_;
  bool begun_ = false;
  std::thread maker_;
};

}  // namespace platform

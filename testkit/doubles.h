// Stand-ins for the machine's services in tests: a random source that hands out chosen numbers, and a
// sequencer, a sound player, a shell opener and a voice that record what the game asks of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/midi_sequencer.h"
#include "platform/random.h"
#include "platform/shell_opener.h"
#include "platform/speech.h"
#include "platform/wav_player.h"

namespace testkit {

// Hands out the numbers a test queued, in order. A draw nobody queued throws, so a test learns that the
// game drew more often than it expected, unless the test set a fallback for every further draw.
class ScriptedRandom : public platform::Random {
 public:
  void Seed(float seed) override { seeds_.push_back(seed); }
  float Next() override;
  void Queue(std::initializer_list<float> values) { values_.insert(values_.end(), values); }
  void Queue(float value) { values_.push_back(value); }
  void SetFallback(float value) { fallback_ = value; }
  std::size_t Pending() const { return values_.size(); }
  std::size_t Draws() const { return draws_; }
  const std::deque<float>& Seeds() const { return seeds_; }

 private:
  std::deque<float> values_;
  std::deque<float> seeds_;
  std::optional<float> fallback_;
  std::size_t draws_ = 0;
};

// Remembers the commands and answers each with the number the test set for its first word.
class RecordingSequencer : public platform::MidiSequencer {
 public:
  int SendCommand(std::string_view command) override;
  std::vector<std::string> commands;
  int openAnswer = 0;
  int playAnswer = 0;
  int closeAnswer = 0;
};

// Remembers what it was asked to play.
class RecordingWavPlayer : public platform::WavPlayer {
 public:
  void Play(std::span<const std::uint8_t> wavImage) override { played.push_back(wavImage); }
  std::vector<std::span<const std::uint8_t>> played;
};

// Remembers the targets.
class RecordingShellOpener : public platform::ShellOpener {
 public:
  int Open(std::string_view target) override {
    targets.emplace_back(target);
    return 0;
  }
  std::vector<std::string> targets;
};

// A voice that records what it is given. On a clock it speaks in the clock's time, at so many characters a
// second and in order, so that a line is over once its time has passed; without one every line is over at
// once. A cut-off ends what was being said and waiting.
class RecordingSpeech : public platform::Speech {
 public:
  struct Line {
    std::string text;
    bool interrupt = false;
    bool operator==(const Line&) const = default;
  };
  RecordingSpeech() = default;
  RecordingSpeech(platform::Clock& clock, int charactersPerSecond) : clock_(&clock), rate_(charactersPerSecond) {}

  void Speak(const std::string& text, bool interruptPrevious) override;
  void Stop() override;
  std::uint64_t Finished() const override;
  void ChangeRate(int steps) override { rateSteps += steps; }

  // Where the voice is at this moment: the line it is saying (its index in lines), or none.
  std::optional<std::size_t> Saying() const;
  // Lines cut off before their end, by their index in lines.
  std::vector<std::size_t> CutOff() const;

  std::vector<Line> lines;
  int stops = 0;
  int rateSteps = 0;

 private:
  // When each line starts and ends being said, in the clock's milliseconds; a cut-off line ends early.
  std::vector<std::int64_t> starts_, ends_;
  platform::Clock* clock_ = nullptr;
  int rate_ = 0;
  void EndEverythingAt(std::int64_t ms);
};

}  // namespace testkit

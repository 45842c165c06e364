// Replays of whole games: a recorder that writes every input and tick the loop runs into a file as it
// runs, and a player that gives them to a new run again in the same places, in a window at the recorded
// pace or at once on virtual time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "forms/event_loop.h"
#include "forms/form.h"
#include "platform/random.h"
#include "platform/virtual_clock.h"
#include "shell/game.h"
#include "shell/replay_file.h"

namespace shell {

// Passes the numbers on, and tells a listener the seed the game starts its numbers from.
class SeedWatch : public platform::Random {
 public:
  SeedWatch(platform::Random& inner, std::function<void(float)> seeded) : inner_(inner), seeded_(std::move(seeded)) {}
  void Seed(float seed) override {
    if (seeded_) seeded_(seed);
    inner_.Seed(seed);
  }
  float Next() override { return inner_.Next(); }

 private:
  platform::Random& inner_;
  std::function<void(float)> seeded_;
};

// Starts the numbers from a replay's seed, whatever the clock says when the game seeds.
class ReplayedSeed : public platform::Random {
 public:
  ReplayedSeed(platform::Random& inner, float seed) : inner_(inner), seed_(seed) {}
  void Seed(float) override { inner_.Seed(seed_); }
  float Next() override { return inner_.Next(); }

 private:
  platform::Random& inner_;
  float seed_;
};

// Writes a replay of this run. Each line goes out to the file as soon as it is known, so that a run that
// crashes leaves a replay reaching the crash.
class ReplayRecorder {
 public:
  // Opens the file for writing (a file already there is replaced); nothing, with the reason in `error`,
  // when it cannot be opened.
  static std::unique_ptr<ReplayRecorder> Open(const std::string& path, std::string& error);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Hears what the loop runs from now on, and each time the voice holds the game's fight; its times count
  // from now.
  void Listen(forms::EventLoop& loop, Game& game);
  // The header, with the seed; the game seeds before anything runs.
  void Seeded(float seed);
  void Dispatched(const forms::Dispatch& dispatch);

 private:
  ReplayRecorder(std::string path, std::FILE* file) : path_(std::move(path)), file_(file) {}
  void Write(const std::string& text);

  std::string path_;
  std::FILE* file_;
  forms::EventLoop* loop_ = nullptr;
  std::int64_t startMs_ = 0;
  bool seeded_ = false;
};

// Where the recording is to go: `--record FILE`, else BRIMMOCK_RECORD; nothing when neither is given.
std::optional<std::string> RecordingRequested(const std::optional<std::string>& option);

// Plays a replay on a game made for it: the loop takes every input and tick from the replay, the fight
// waits for the voice where the recorded one waited, and the player's own input only stops it.
class ReplayPlayer : public forms::DispatchScript {
 public:
  // `file` names the replay in messages; the reader has read its header. With a virtual clock the replay
  // runs at once, the clock moved to each recorded time; without one it keeps the recorded pace on the
  // loop's clock.
  ReplayPlayer(std::string file, ReplayReader& reader, Game& game, forms::EventLoop& loop,
               platform::VirtualClock* clock);
  ~ReplayPlayer() override;
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  // Runs the replay to its end on virtual time.
  void RunToEnd();

  // The replay has run out, or stopped.
  bool Finished() const { return finished_; }
  // The player stopped it.
  bool Stopped() const { return stopped_; }
  // The one line that says where and why the replay could not go on, if it could not.
  const std::optional<std::string>& Failure() const { return failure_; }

  void RunWithin(std::uint32_t letting) override;
  bool RunDue() override;
  std::optional<std::int64_t> NextDueMs() const override;
  void Stop() override;

 private:
  // Whether the recorded voice held the fight at this moment: the next line says so, at this place.
  bool VoiceHeld();
  void Peek();
  void RunNext();
  void Fail(const std::string& message);

  std::string file_;
  ReplayReader& reader_;
  Game& game_;
  forms::Form& form_;
  forms::EventLoop& loop_;
  platform::VirtualClock* clock_;
  std::int64_t startMs_ = 0;
  std::optional<forms::Dispatch> next_;
  std::size_t nextLine_ = 0;
  bool finished_ = false;
  bool stopped_ = false;
  std::optional<std::string> failure_;
};

}  // namespace shell

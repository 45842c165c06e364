// A fight on the real window design in virtual time, with a scripted random source and a host that
// records the sound cues, music tracks and files the match asks for.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/match.h"
#include "forms/event_loop.h"
#include "testkit/doubles.h"
#include "testkit/virtual_time.h"

namespace testing_support {

class RecordingHost : public engine::MatchHost {
 public:
  void PlaySoundEffect(engine::SoundCue cue) override { cues.push_back(engine::Number(cue)); }
  void SelectMusic(engine::MusicTrack track) override { tracks.push_back(engine::Number(track)); }
  void ShowLoading(bool loading) override { loadingCalls.push_back(loading); }
  std::string TempDir() override { return tempDir; }
  std::int16_t FileExists(const std::string& path) override { return files.count(path) ? 1 : 0; }
  void Kill(const std::string& path) override { files.erase(path); }

  std::vector<std::int16_t> cues;
  std::vector<std::int16_t> tracks;
  std::vector<bool> loadingCalls;
  std::string tempDir = "/tmp/brimmock-test/";
  std::set<std::string> files;
};

// A message as the player saw it: its text, its background and when it appeared.
struct SeenMessage {
  std::string text;
  forms::Color background;
  std::int64_t atMs;
};

class EngineHarness {
 public:
  EngineHarness();

  // Sets up a level and lets the bars fill until the drawn side has the turn (side 1 or 2).
  void StartFightWith(std::int16_t level, std::int16_t firstSide);
  // Runs the pending step after its delay, as the timer does.
  void RunPendingStep();
  // Clicks a move label the way the window delivers it.
  void Click(int index);

  std::int16_t PlayerLife() const { return engine::ReadWholeNumber(form.PlayerLife.Tag); }
  std::int16_t MorvaneLife() const { return engine::ReadWholeNumber(form.MorvaneLife.Tag); }
  const std::string& Message() const { return form.InfoText.Caption; }
  forms::Color MessageColor() const { return form.InfoText.BackColor; }
  std::string PendingStep() const { return form.StepTimer.Enabled() ? form.StepTimer.Tag : std::string(); }

  testkit::VirtualClock clock{3600.0};
  testkit::VirtualLoop loop{clock};
  testkit::ScriptedRandom random;
  engine::MainForm form;
  RecordingHost host;
  engine::Match game{form, loop, random, host};
  // Every message shown, in order, read when its step ended.
  std::vector<SeenMessage> messages;
  // The message line each time it was painted at once (the grey flash).
  std::vector<SeenMessage> flashes;
};

inline constexpr forms::Color White{255, 255, 255};
inline constexpr forms::Color LightBlue{224, 224, 255};
inline constexpr forms::Color LightRed{255, 224, 224};
inline constexpr forms::Color FlashGrey{240, 240, 240};

}  // namespace testing_support

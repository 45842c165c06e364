// A fight on the real window design in virtual time, with a scripted random source and a host that
// records the sound cues and music tracks the match asks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/match.h"
#include "forms/event_loop.h"
#include "shell/window_view.h"
#include "testkit/doubles.h"
#include "testkit/virtual_time.h"

namespace testing_support {

class RecordingHost : public engine::MatchHost {
 public:
  void PlaySoundEffect(engine::SoundCue cue) override { cues.push_back(engine::Number(cue)); }
  void SelectMusic(engine::MusicTrack track) override { tracks.push_back(engine::Number(track)); }

  std::vector<std::int16_t> cues;
  std::vector<std::int16_t> tracks;
};

// A message as the player saw it: its text, its background and when it appeared.
struct SeenMessage {
  std::string text;
  forms::Color background;
  std::int64_t atMs;
};

// The window view, with a record of the title area's switches between the loading banner and the menu.
class RecordingView : public shell::WindowView {
 public:
  using shell::WindowView::WindowView;
  void ShowLoading(bool loading) override {
    loadingCalls.push_back(loading);
    shell::WindowView::ShowLoading(loading);
  }
  std::vector<bool> loadingCalls;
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
  // Sets both sides' lives, as blows would.
  void SetLives(std::int16_t player, std::int16_t morvane);

  std::int16_t PlayerLife() const { return game.PlayerLife(); }
  std::int16_t MorvaneLife() const { return game.MorvaneLife(); }
  const std::string& Message() const { return form.InfoText.Caption; }
  forms::Color MessageColor() const { return form.InfoText.BackColor; }
  // The step waiting on the step timer, as "PATTACK:5", or "" when none is.
  std::string PendingStep() const;

  testkit::VirtualClock clock{3600.0};
  testkit::VirtualLoop loop{clock};
  testkit::ScriptedRandom random;
  shell::MainForm form;
  RecordingView view{form, loop};
  shell::WindowTimers timers{form};
  RecordingHost host;
  engine::Match game{view, timers, random, host};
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

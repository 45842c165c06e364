// The fight shown on the main window's widgets, and its step and life-bar clocks built on the window's timers.
#pragma once

#include <functional>

#include "engine/fight_view.h"
#include "engine/step_scheduler.h"
#include "forms/event_loop.h"
#include "shell/main_form.h"

namespace shell {

class WindowView : public engine::FightView {
 public:
  WindowView(MainForm& form, forms::EventLoop& loop) : form_(form), loop_(loop) {}

  void ShowMessage(const std::string& text, engine::MessageKind kind) override;
  void ShowScore(std::int16_t score) override;
  void ShowLifeBars(const engine::LifeBars& bars) override;
  void ShowYear(std::int16_t level) override;
  void ShowFightStarted() override;
  void ShowScreen(engine::Screen screen) override;
  void ShowLoading(bool loading) override;
  void Repaint() override;
  void LetEventsRun() override;
  bool CloseWindow() override;
  void EndProgram() override;

 private:
  void ShowOnly(std::initializer_list<engine::Move> actions);

  MainForm& form_;
  forms::EventLoop& loop_;
};

// The step timer runs the fight's steps; the life-bar timer's very first tick runs the one-time loading
// instead, until the fight first starts the bars. While speech is on, the voice sets the pace: a step whose
// delay is over waits on until the voice has said the lines it must not hurry past.
class WindowTimers : public engine::StepScheduler {
 public:
  // How often a step held by the voice looks again whether the voice is done.
  static constexpr int VoiceCheckMs = 20;

  explicit WindowTimers(MainForm& form) : form_(form) {}

  // What says that the voice still holds the fight; without it, every step runs after its delay alone.
  void PaceBy(std::function<bool()> voiceHolds) { voiceHolds_ = std::move(voiceHolds); }
  // The step timer's tick: whether the step may run now. Otherwise the timer looks again shortly.
  bool StepMayRun();

  void RunStepAfter(std::int16_t delayMs) override;
  void StopSteps() override;
  void TickLifeBars(int intervalMs) override;
  void StopLifeBars() override;

  // Start-up: the life-bar timer ticks once after intervalMs to run the loading.
  void TickLoadingAfter(int intervalMs);
  // True while the life-bar timer's tick is the loading's.
  bool LoadingDue() const { return loadingDue_; }

 private:
  MainForm& form_;
  std::function<bool()> voiceHolds_;
  bool loadingDue_ = true;
};

}  // namespace shell

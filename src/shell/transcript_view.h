// The fight's message lines as a listener hears them (a replay prints them), beside the view that shows them.
#pragma once

#include <functional>
#include <string>

#include "engine/fight_view.h"

namespace shell {

// Passes everything on to the view it wraps, and tells a listener each message line.
class TranscriptView : public engine::FightView {
 public:
  explicit TranscriptView(engine::FightView& shown) : shown_(shown) {}

  std::function<void(const std::string& line)> MessageShown;

  void ShowMessage(const std::string& text, engine::MessageKind kind) override {
    shown_.ShowMessage(text, kind);
    if (MessageShown) MessageShown(text);
  }
  void ShowScore(std::int16_t score) override { shown_.ShowScore(score); }
  void ShowLifeBars(const engine::LifeBars& bars) override { shown_.ShowLifeBars(bars); }
  void ShowYear(std::int16_t level) override { shown_.ShowYear(level); }
  void ShowFightStarted() override { shown_.ShowFightStarted(); }
  void ShowScreen(engine::Screen screen) override { shown_.ShowScreen(screen); }
  void ShowLoading(bool loading) override { shown_.ShowLoading(loading); }
  void Repaint() override { shown_.Repaint(); }
  void LetEventsRun() override { shown_.LetEventsRun(); }
  bool CloseWindow() override { return shown_.CloseWindow(); }
  void EndProgram() override { shown_.EndProgram(); }

 private:
  engine::FightView& shown_;
};

}  // namespace shell

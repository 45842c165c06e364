// The fight on the main window: the message line's flash and colours, the score's dotted figure, the bars'
// widths, the year's scene and the widgets each screen shows.
#include "shell/window_view.h"

#include <array>
#include <cmath>

#include "platform/diagnostic_log.h"

namespace shell {
namespace {

constexpr forms::Color FlashGrey{240, 240, 240};
// By message kind.
constexpr std::array<forms::Color, 4> KindColors = {FlashGrey, forms::Color{255, 255, 255}, forms::Color{224, 224, 255},
                                                    forms::Color{255, 224, 224}};
// How long the grey flash before every message stays.
constexpr float MessageFlashSeconds = 0.1f;

}  // namespace

void WindowView::ShowMessage(const std::string& text, engine::MessageKind kind) {
  form_.InfoText.BackColor = FlashGrey;
  form_.InfoText.Caption = "";
  // Only the message line is painted now; what else the handler changed shows when it ends.
  loop_.Refresh(form_.InfoText);

  // The empty grey line stays for a tenth of a second; nothing else runs meanwhile. The absolute
  // difference ends the pause at once when the clock passes midnight.
  platform::Clock& clock = loop_.Clock();
  const float start = clock.SecondsSinceMidnight();
  while (std::fabs(clock.SecondsSinceMidnight() - start) < MessageFlashSeconds) clock.SleepMs(1);

  const std::int16_t colour = engine::Number(kind);
  if (colour >= 1 && colour <= 3) form_.InfoText.BackColor = KindColors[static_cast<std::size_t>(colour)];
  form_.InfoText.Caption = text;
  // The log keeps the lines as they were shown, so that what was said can be held against them.
  platform::Diagnose("message line (kind ", colour, "): ", text);
}

void WindowView::ShowScore(std::int16_t score) {
  // Five characters, dots in front: "...15".
  std::string shown = std::to_string(score).substr(0, 5);
  shown.insert(0, 5 - shown.size(), '.');
  form_.ScoreNum.Caption = shown;
}

void WindowView::ShowLifeBars(const engine::LifeBars& bars) {
  form_.PlayerLife.Width = bars.player.width;
  form_.MorvaneLife.Width = bars.morvane.width;
}

void WindowView::ShowYear(std::int16_t level) {
  for (int i = 0; i < engine::MoveCount; ++i) form_.Actions[static_cast<std::size_t>(i)].Visible = true;
  form_.Action(engine::Move::Done).Visible = false;
  form_.Action(engine::Move::QuitPlaying).Visible = false;
  form_.Action(engine::Move::TryAgain).Visible = false;
  const auto year = static_cast<std::size_t>(level - 1);
  form_.LevelNum.Caption = engine::Years[year];
  form_.PlayArea.Picture = form_.ScenePic[year].Picture;
}

void WindowView::ShowFightStarted() {
  form_.InfoText.Visible = true;
  form_.ContinueGame.Enabled = true;
  form_.PlayArea.Visible = true;
}

void WindowView::ShowOnly(std::initializer_list<engine::Move> actions) {
  for (forms::Label& action : form_.Actions) action.Visible = false;
  for (engine::Move move : actions) form_.Action(move).Visible = true;
}

void WindowView::ShowScreen(engine::Screen screen) {
  switch (screen) {
    case engine::Screen::Loading:
    case engine::Screen::Title:
      form_.Height = screen == engine::Screen::Title ? TitleHeightTwips : LoadingHeightTwips;
      form_.StatBox.Visible = false;
      form_.LinksBox.Visible = true;
      form_.PlayArea.Visible = false;
      form_.InfoText.Visible = false;
      break;
    case engine::Screen::Play:
      form_.Height = PlayHeightTwips;
      form_.StatBox.Visible = true;
      form_.LinksBox.Visible = false;
      break;
    case engine::Screen::GameOver:
      form_.InfoText.Visible = false;
      form_.PlayArea.Picture = form_.OverPic.Picture;
      ShowOnly({engine::Move::QuitPlaying, engine::Move::TryAgain});
      break;
    case engine::Screen::Victory:
      form_.InfoText.Visible = false;
      form_.PlayArea.Picture = form_.WinPic.Picture;
      ShowOnly({engine::Move::Done});
      break;
  }
}

void WindowView::ShowLoading(bool loading) {
  MainForm& f = form_;
  const std::array<forms::Widget*, 9> menu = {&f.StartNewGame, &f.InstructionsButton, &f.ContinueGame,
                                              &f.ExitGame,     &f.VersionCaption,     &f.SettingsCaption,
                                              &f.MusicEnabled, &f.SoundEnabled,       &f.FastMessage};
  if (loading) {
    for (forms::Widget* w : menu) w->Visible = false;
    f.LoadingShadow.Visible = true;
    f.LoadingBanner.Visible = true;
  } else {
    f.LoadingShadow.Visible = false;
    f.LoadingBanner.Visible = false;
    for (forms::Widget* w : menu) w->Visible = true;
  }
}

void WindowView::Repaint() { loop_.Refresh(); }

void WindowView::LetEventsRun() { loop_.DoEvents(); }

bool WindowView::CloseWindow() { return forms::CloseForm(form_); }

void WindowView::EndProgram() { loop_.Quit(); }

void WindowTimers::RunStepAfter(std::int16_t delayMs) {
  form_.StepTimer.SetInterval(delayMs);
  form_.StepTimer.SetEnabled(true);
}

void WindowTimers::StopSteps() { form_.StepTimer.SetEnabled(false); }

bool WindowTimers::StepMayRun() {
  if (!voiceHolds_ || !voiceHolds_()) return true;
  // Looked at again shortly: the voice tells when a line is over, not the window's clock.
  form_.StepTimer.SetInterval(VoiceCheckMs);
  return false;
}

void WindowTimers::TickLifeBars(int intervalMs) {
  // From now on the life-bar timer's ticks move the bars instead of running the loading.
  loadingDue_ = false;
  form_.LifeBarTimer.SetInterval(intervalMs);
  form_.LifeBarTimer.SetEnabled(true);
}

void WindowTimers::StopLifeBars() { form_.LifeBarTimer.SetEnabled(false); }

void WindowTimers::TickLoadingAfter(int intervalMs) {
  form_.LifeBarTimer.SetInterval(intervalMs);
  form_.LifeBarTimer.SetEnabled(true);
}

}  // namespace shell

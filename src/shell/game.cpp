// The game put together: the window's event handlers, each a one-line forwarder into the match, the
// music, the settings or the start-up.
#include "shell/game.h"

#include <array>

#include "shell/main_window.h"

namespace shell {

Game::Game(forms::EventLoop& loop, Services services)
    : Files(services.resources),
      Music(Window.MusicTimer, Window.MusicEnabled, services.sequencer, Files),
      Sounds(Window.SoundEnabled, services.wavPlayer),
      Match(Window, loop, services.random, *this),
      loop_(loop),
      services_(services) {
  DesignMainForm(Window);
  loop_.AddTimer(Window.LifeBarTimer);
  loop_.AddTimer(Window.StepTimer);
  loop_.AddTimer(Window.MusicTimer);
  WireEventHandlers();
}

void Game::WireEventHandlers() {
  engine::MainForm& f = Window;
  f.Load = [this] { StartUp(); };
  f.Unload = [this](std::int16_t& cancel) { Match.WindowClosing(cancel); };
  f.StartNewGame.Click = [this] { Match.StartNewGameClicked(); };
  f.InstructionsButton.Click = [this] {
    PlaySoundEffect(engine::SoundCue::Click);
    OpenInstructions();
  };
  f.ContinueGame.Click = [this] { Match.ContinueGameClicked(); };
  f.ExitGame.Click = [this] { Match.ExitGameClicked(); };
  f.MusicEnabled.Click = [this] {
    PlaySoundEffect(engine::SoundCue::Click);
    ApplyMusicSetting();
  };
  f.FastMessage.Click = [this] {
    PlaySoundEffect(engine::SoundCue::Click);
    SetMessageDelay();
  };
  f.HomePageLink.Click = [this] {
    PlaySoundEffect(engine::SoundCue::Click);
    OpenHomePage();
  };
  f.EmailLink.Click = [this] {
    PlaySoundEffect(engine::SoundCue::Click);
    OpenMailLink();
  };
  for (std::int16_t i = 0; i < engine::ActionLabelCount; ++i) f.Actions[i].Click = [this, i] { Match.ChooseAction(i); };
  f.LifeBarTimer.Tick = [this] { LifeBarTimerTicked(); };
  f.StepTimer.Tick = [this] { Match.RunStep(); };
  f.MusicTimer.Tick = [this] { Music.RestartMusic(); };
}

void Game::LifeBarTimerTicked() {
  if (Window.LifeBarTimer.Tag == "BEGIN") {
    LoadAssets();
  } else {
    Match.AnimateLifeBars();
  }
}

void Game::ShowLoading(bool loading) {
  engine::MainForm& f = Window;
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

}  // namespace shell

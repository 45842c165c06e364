// The game put together: the window's event handlers, each a one-line forwarder into the match, the
// music, the settings or the start-up.
#include "shell/game.h"

#include <array>

#include "shell/main_window.h"

namespace shell {

Game::Game(forms::EventLoop& loop, Services services)
    : Files(services.resources),
      Music(Form1.Timer3, Form1.MusicEnabled, services.sequencer, Files),
      Sounds(Form1.SoundEnabled, services.wavPlayer),
      Match(Form1, loop, services.random, *this),
      loop_(loop),
      services_(services) {
  DesignMainForm(Form1);
  loop_.AddTimer(Form1.Timer1);
  loop_.AddTimer(Form1.Timer2);
  loop_.AddTimer(Form1.Timer3);
  WireEventHandlers();
}

void Game::WireEventHandlers() {
  MainForm& f = Form1;
  f.Load = [this] { StartUp(); };
  f.Unload = [this](std::int16_t& Cancel) { Match.Form_Unload(Cancel); };
  f.Command1.Click = [this] { Match.Command1_Click(); };
  f.Command2.Click = [this] {
    PlaySoundEffect(3);
    OpenInstructions();
  };
  f.Command3.Click = [this] { Match.Command3_Click(); };
  f.Command4.Click = [this] { Match.Command4_Click(); };
  f.MusicEnabled.Click = [this] {
    PlaySoundEffect(3);
    ApplyMusicSetting();
  };
  f.FastMessage.Click = [this] {
    PlaySoundEffect(3);
    SetMessageDelay();
  };
  f.Label4.Click = [this] {
    PlaySoundEffect(3);
    OpenHomePage();
  };
  f.Label6.Click = [this] {
    PlaySoundEffect(3);
    OpenMailLink();
  };
  for (std::int16_t i = 0; i < 9; ++i) f.Action[i].Click = [this, i] { Match.ChooseAction(i); };
  f.Timer1.Tick = [this] { Timer1_Timer(); };
  f.Timer2.Tick = [this] { Match.RunStep(); };
  f.Timer3.Tick = [this] { Music.RestartMusic(); };
}

void Game::Timer1_Timer() {
  if (Form1.Timer1.Tag == "BEGIN") {
    LoadAssets();
  } else {
    Match.AnimateLifeBars();
  }
}

void Game::ShowLoading(bool loading) {
  MainForm& f = Form1;
  const std::array<forms::Widget*, 9> menu = {&f.Command1, &f.Command2,     &f.Command3,     &f.Command4,    &f.Label10,
                                              &f.Label12,  &f.MusicEnabled, &f.SoundEnabled, &f.FastMessage};
  if (loading) {
    for (forms::Widget* w : menu) w->Visible = false;
    f.Label1.Visible = true;
    f.Label2.Visible = true;
  } else {
    f.Label1.Visible = false;
    f.Label2.Visible = false;
    for (forms::Widget* w : menu) w->Visible = true;
  }
}

}  // namespace shell

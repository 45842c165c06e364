// The game put together: the window's event handlers, each a one-line forwarder into the match, the
// music, the settings or the start-up.
#include "shell/game.h"

#include "shell/main_window.h"

namespace shell {

Game::Game(forms::EventLoop& loop, Services services)
    : View(Window, loop),
      Voice(loop.Clock(), nullptr),
      Speaking(View, Window, Voice),
      Transcript(Speaking),
      Timers(Window),
      Files(services.resources),
      Music(
          Window.MusicTimer, [this] { return settings_.music; }, services.sequencer, Files),
      Sounds([this] { return settings_.sound; }, services.wavPlayer),
      Match(Transcript, Timers, services.random, *this),
      loop_(loop),
      services_(services) {
  DesignMainForm(Window);
  ShowSettings();
  loop_.AddTimer(Window.LifeBarTimer);
  loop_.AddTimer(Window.StepTimer);
  loop_.AddTimer(Window.MusicTimer);
  WireEventHandlers();
  Speaking.PlayCue = [this](engine::SoundCue cue) { PlaySoundEffect(cue); };
  Speaking.Listen(Match, settings_);
  Timers.PaceBy([this] { return VoiceHoldsTheFight(); });
}

bool Game::VoiceHoldsTheFight() {
  const bool holds = ReplayedHold ? ReplayedHold() : Voice.HoldsTheFight();
  if (holds && HeldForTheVoice) HeldForTheVoice();
  return holds;
}

// The opener is stored before speech is switched on, so it is there when needed. With on false it
// is merely kept for a later switch.
void Game::UseSpeech(Narrator::Opener opener, bool on) {
  Voice.SetOpener(std::move(opener));
  if (on) Speaking.SwitchSpeech(true);
}

Game::~Game() { CleanUp(); }

void Game::CleanUp() {
  Files.DeleteFile(Music.MusicFile());
  Files.DeleteFile(Files.TempDir + InstructionsFileName);
  Files.RemovePrivateDirs();
}

bool Game::WindowClosing() {
  if (Match.WindowClosing()) return true;
  Files.DeleteFile(Files.TempDir + InstructionsFileName);
  return false;
}

void Game::WireEventHandlers() {
  MainForm& f = Window;
  f.Load = [this] { StartUp(); };
  f.Unload = [this](bool& cancel) { cancel = WindowClosing(); };
  f.StartNewGame.Click = [this] { Match.StartNewGameClicked(); };
  f.InstructionsButton.Click = [this] {
    PlaySoundEffect(engine::SoundCue::Click);
    OpenInstructions();
  };
  f.ContinueGame.Click = [this] { Match.ContinueGameClicked(); };
  f.ExitGame.Click = [this] { Match.ExitGameClicked(); };
  f.MusicEnabled.Click = [this] {
    PlaySoundEffect(engine::SoundCue::Click);
    ToggleMusic();
  };
  // The sound box alone plays no click.
  f.SoundEnabled.Click = [this] { ToggleSound(); };
  f.FastMessage.Click = [this] {
    PlaySoundEffect(engine::SoundCue::Click);
    ToggleFastMessages();
  };
  f.HomePageLink.Click = [this] {
    PlaySoundEffect(engine::SoundCue::Click);
    OpenHomePage();
  };
  f.EmailLink.Click = [this] {
    PlaySoundEffect(engine::SoundCue::Click);
    OpenMailLink();
  };
  for (std::size_t i = 0; i < f.Actions.size(); ++i) {
    f.Actions[i].Click = [this, i] { Match.ChooseAction(engine::MoveAt(i)); };
  }
  f.LifeBarTimer.Tick = [this] { LifeBarTimerTicked(); };
  f.StepTimer.Tick = [this] {
    if (Timers.StepMayRun()) Match.RunStep();
  };
  f.MusicTimer.Tick = [this] { Music.RestartMusic(); };
}

void Game::LifeBarTimerTicked() {
  if (Timers.LoadingDue()) {
    LoadAssets();
    return;
  }
  // Between fights the bars coming to rest hand the first turn to a side; while speech is on, that waits
  // for the voice as a step of the fight does.
  engine::LifeBars resting = Match.Bars();
  const bool heldForTheVoice =
      Match.Turn() == engine::TurnState::NoTurn && !resting.Step(engine::FillingBarSpeed) && VoiceHoldsTheFight();
  // A bar heading below empty ticks on with nothing new to show: the window need not be drawn for it.
  if (heldForTheVoice || !Match.AnimateLifeBars()) Window.LifeBarTimer.ChangedNothing();
}

}  // namespace shell

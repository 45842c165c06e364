// The whole game: the main window with its event handlers, the match, the music, the sound cues and the
// temporary files, put together on the services of the platform it runs on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/match.h"
#include "forms/event_loop.h"
#include "media/music.h"
#include "media/sound_effects.h"
#include "platform/midi_sequencer.h"
#include "platform/random.h"
#include "platform/resource_store.h"
#include "platform/shell_opener.h"
#include "platform/temp_files.h"
#include "platform/wav_player.h"
#include "shell/main_form.h"
#include "shell/narrator.h"
#include "shell/settings.h"
#include "shell/speaking_view.h"
#include "shell/transcript_view.h"
#include "shell/window_view.h"

namespace shell {

// The instructions document: written from its resource at loading, opened by "Instructions", deleted on the
// way out.
inline constexpr const char* InstructionsFileName = "brimmock.txt";
inline constexpr std::int16_t InstructionsResource = 14;

// The operating system's services as the game uses them.
struct Services {
  platform::Random& random;
  const platform::ResourceStore& resources;
  platform::WavPlayer& wavPlayer;
  platform::MidiSequencer& sequencer;
  platform::ShellOpener& shell;
};

class Game : private engine::MatchHost {
 public:
  Game(forms::EventLoop& loop, Services services);
  // Cleans up as CleanUp does, also when an exception leaves the game behind.
  ~Game() override;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Start-up and the one-time loading, after which TitleMenuShown runs, if set, with the title menu on the
  // screen.
  std::function<void()> TitleMenuShown;
  void StartUp();
  void LoadAssets();
  void LifeBarTimerTicked();

  // Settings and links. A click on a setting's box changes the setting, and the box shows it.
  const Settings& CurrentSettings() const { return settings_; }
  void ToggleMusic();
  void ToggleSound();
  void ToggleFastMessages();
  // Plays the title's piece or silence, as the music setting says.
  void ApplyMusicSetting();
  void OpenInstructions();
  int OpenHomePage();
  int OpenMailLink();

  // Speech: the service to open when speech is first switched on, and whether it is on from the start.
  void UseSpeech(Narrator::Opener opener, bool on);
  // Whether the voice holds the fight is the narrator's to say, unless a replay answers as the recorded
  // voice did; HeldForTheVoice hears of each time it held (a recorder writes it down).
  std::function<bool()> ReplayedHold;
  std::function<void()> HeldForTheVoice;

  // Deletes the game's files and its private folder, whatever was left by the way the program ends;
  // the last thing on every way out, and safe to repeat.
  void CleanUp();

  MainForm Window;
  WindowView View;
  Narrator Voice;
  // The window's view with speech listening, and the view the match talks to: that one, with the
  // message lines told to whoever listens (a replay prints them).
  SpeakingView Speaking;
  TranscriptView Transcript;
  WindowTimers Timers;
  platform::TempFiles Files;
  media::Music Music;
  media::SoundEffects Sounds;
  engine::Match Match;

 private:
  // Once the window has closed the program is on its way out: a handler that a close interrupted (it
  // let events run during a screen change) carries on, but it neither writes nor opens nor plays.
  bool Ending() const { return Window.Closed || loop_.Quitting(); }
  void PlaySoundEffect(engine::SoundCue cue) override {
    if (!Ending()) Sounds.PlaySoundEffect(cue);
  }
  void SelectMusic(engine::MusicTrack track) override {
    Music.SelectMusic(Ending() ? engine::MusicTrack::Silence : track);
  }
  // The window is asked to close: the match may keep it open; once it closes the instructions document goes.
  bool WindowClosing();
  void WireEventHandlers();
  bool VoiceHoldsTheFight();
  void ShowSettings();

  Settings settings_;
  forms::EventLoop& loop_;
  Services services_;
};

}  // namespace shell

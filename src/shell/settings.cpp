// The three settings of the title screen and the three ways out to other programs.
#include "platform/diagnostic_log.h"
#include "shell/game.h"
#include "shell/main_window.h"

namespace shell {

void Game::ShowSettings() {
  Window.MusicEnabled.Value = settings_.music;
  Window.SoundEnabled.Value = settings_.sound;
  Window.FastMessage.Value = settings_.fastMessages;
}

void Game::ToggleMusic() {
  settings_.music = !settings_.music;
  ShowSettings();
  ApplyMusicSetting();
}

void Game::ToggleSound() {
  settings_.sound = !settings_.sound;
  ShowSettings();
}

void Game::ToggleFastMessages() {
  settings_.fastMessages = !settings_.fastMessages;
  ShowSettings();
  Match.ChooseFastMessages(settings_.fastMessages);
}

void Game::ApplyMusicSetting() {
  SelectMusic(settings_.music ? engine::MusicTrack::Title : engine::MusicTrack::Silence);
}

// A document this run did not write whole (someone else's in its place, or a piece of a failed write) is
// not handed to the desktop: the button then does nothing.
void Game::OpenInstructions() {
  const std::string document = Files.TempDir + InstructionsFileName;
  if (Files.WrittenWhole(document)) {
    services_.shell.Open(document);
  } else {
    platform::Diagnose("instructions: not opened, ", document, " is not a file this run wrote whole");
  }
}

int Game::OpenHomePage() { return services_.shell.Open(HomePageAddress()); }

int Game::OpenMailLink() { return services_.shell.Open("mailto:" + ContactEmail()); }

}  // namespace shell

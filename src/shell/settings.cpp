// The three settings of the title screen and the three ways out to other programs.
#include "shell/game.h"
#include "shell/main_window.h"

namespace shell {

void Game::SetMessageDelay() {
  Match.MessageDelay = Window.FastMessage.Value == 0 ? engine::SlowMessageDelay : engine::FastMessageDelay;
}

void Game::ApplyMusicSetting() {
  SelectMusic(Window.MusicEnabled.Value == 0 ? engine::MusicTrack::Silence : engine::MusicTrack::Title);
}

void Game::OpenInstructions() { services_.shell.Open(Files.TempDir + engine::InstructionsFileName); }

int Game::OpenHomePage() { return services_.shell.Open(HomePageAddress()); }

int Game::OpenMailLink() { return services_.shell.Open("mailto:" + ContactEmail()); }

}  // namespace shell

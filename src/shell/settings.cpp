// The three settings of the title screen and the three ways out to other programs.
#include "shell/game.h"
#include "shell/main_window.h"

namespace shell {

void Game::SetMessageDelay() { Match.MessageDelay = Form1.FastMessage.Value == 0 ? 2000 : 1000; }

void Game::ApplyMusicSetting() { Music.SelectMusic(Form1.MusicEnabled.Value == 0 ? 0 : 7); }

void Game::OpenInstructions() { services_.shell.Open(Files.TempDir + "brimmock.txt"); }

int Game::OpenHomePage() { return services_.shell.Open(HomePageAddress()); }

int Game::OpenMailLink() { return services_.shell.Open("mailto:" + ContactEmail()); }

}  // namespace shell

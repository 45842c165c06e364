// Brimmock's program entry: creates the toolkit, the window and the game on the machine's services, and
// runs the loop until the game ends.
#include <csignal>
#include <cstdio>
#include <exception>

#include "forms/event_loop.h"
#include "forms/window_host.h"
#include "platform/clock.h"
#include "platform/host_services.h"
#include "platform/random.h"
#include "platform/resource_store.h"
#include "platform/sdl_session.h"
#include "shell/game.h"
#include "shell/window_settings.h"

int main() {
#ifdef SIGXFSZ
  // A file-size limit makes a write fail, which the game survives, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // SDL starts before anything uses it and ends after everything made with it is gone.
  platform::SdlSession sdl;
  platform::SystemClock clock;
  forms::EventLoop loop(clock);
  platform::MersenneRandom random;
  platform::EmbeddedResourceStore resources;
  // Sound opens apart from the window: without a sound device the game plays on silently.
  platform::HostServices system;
  shell::Game game(loop, shell::Services{random, resources, system.Cues(), system.Sequencer(), system.Shell()});
  try {
    forms::WindowHost host(game.Window, loop, shell::GameWindowSettings());
    // The load event runs before the window is first shown: the title with its banner and music.
    game.Window.Load();
    host.Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "brimmock: %s\n", error.what());
    return 1;
  }
  game.Files.RemovePrivateDirs();
  return 0;
}

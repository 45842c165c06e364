// Brimmock's program entry: creates the toolkit, the window and the game on the machine's services, and
// runs the loop until the game ends.
#include <cstdio>
#include <exception>

#include "forms/event_loop.h"
#include "forms/window_host.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/resource_store.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_session.h"
#include "shell/game.h"
#include "shell/window_settings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web_sequencer.h"
#include "platform/web_shell_opener.h"
#include "platform/web_sound_rest.h"
// In a page the music comes from the synthesizer the page loaded, the shell targets open in tabs, and
// the audio rests while nothing sounds.
using SystemWavPlayer = platform::WebWavPlayer;
using SystemSequencer = platform::WebSequencer;
using SystemShellOpener = platform::WebShellOpener;
// A program in a page has no end of its own that the page would see: it is told, and says so.
EM_JS(void, brimmock_tell_page_game_ended, (int status), {
  if (Module.onGameEnded) Module.onGameEnded(status);
});
#else
#include "platform/fluid_sequencer.h"
#include "platform/sdl_shell_opener.h"
using SystemWavPlayer = platform::SdlWavPlayer;
using SystemSequencer = platform::FluidSequencer;
using SystemShellOpener = platform::SdlShellOpener;
#endif

namespace {

int RunGame() {
  // SDL starts before anything uses it and ends after everything made with it is gone.
  platform::SdlSession sdl;
  platform::SystemClock clock;
  forms::EventLoop loop(clock);
  platform::MersenneRandom random;
  platform::EmbeddedResourceStore resources;
  // Sound opens apart from the window: without a sound device the game plays on silently.
  platform::SdlAudio audio;
  SystemWavPlayer wavPlayer(audio);
  SystemSequencer sequencer(audio);
#ifdef __EMSCRIPTEN__
  platform::WebSoundRest soundRest(audio, sequencer);
#endif
  SystemShellOpener shellOpener;
  shell::Game game(loop, shell::Services{random, resources, wavPlayer, sequencer, shellOpener});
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

}  // namespace

int main() {
  const int status = RunGame();
#ifdef __EMSCRIPTEN__
  brimmock_tell_page_game_ended(status);
#endif
  return status;
}

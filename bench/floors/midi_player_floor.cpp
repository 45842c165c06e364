// The floor of the music benchmarks: a bare SDL2_mixer MIDI player. It plays one MIDI file in a loop
// through SDL2_mixer's own FluidSynth decoder with the given soundfont, says "playing" on its output,
// and plays on until it gets SIGTERM or SIGINT.
#include <SDL.h>
#include <SDL_mixer.h>
#include <signal.h>

#include <cstdio>
#include <memory>

namespace {

struct MusicFree {
  void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: midi_player_floor FILE.mid SOUNDFONT.sf2\n");
    return 2;
  }
  // The ending signals are taken with sigwait, on this thread, whatever thread the mixer starts.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

  // The soundfont must be named before the device opens; SDL_SOUNDFONTS alone is not enough.
  Mix_SetSoundFonts(argv[2]);
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "midi floor: %s\n", SDL_GetError());
    return 1;
  }
  Mix_Init(MIX_INIT_MID);
  // The game's device: 44100 Hz, 16-bit stereo, 1024 frames a buffer.
  int status = 1;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
    std::unique_ptr<Mix_Music, MusicFree> music(Mix_LoadMUS(argv[1]));
    if (music && Mix_PlayMusic(music.get(), -1) == 0) {
      std::printf("playing\n");
      std::fflush(stdout);
      int signal = 0;
      sigwait(&ending, &signal);
      Mix_HaltMusic();
      status = 0;
    } else {
      std::fprintf(stderr, "midi floor: cannot play %s\n", argv[1]);
    }
    music.reset();
    Mix_CloseAudio();
  }
  Mix_Quit();
  SDL_Quit();
  return status;
}

// The floor of the game's memory with its music on: a bare SDL window of the title menu's size, 480 by
// 392 (or by HEIGHT), times SCALE (1 unless given), set up as the game's window is, playing one MIDI file in a loop
// through SDL2_mixer's own FluidSynth decoder with the given soundfont. It says "playing" on its output once both are
// up, and runs until SIGTERM.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct WindowDestroy {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct MusicFree {
  void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr, "usage: window_music_floor TITLE FILE.mid SOUNDFONT.sf2 [SCALE [HEIGHT]]\n");
    return 2;
  }
  const int scale = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
  const int height = argc > 5 ? std::max(1, std::atoi(argv[5])) : 392;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The soundfont must be named before the device opens; SDL_SOUNDFONTS alone is not enough.
  Mix_SetSoundFonts(argv[3]);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "window music floor: %s\n", SDL_GetError());
    return 1;
  }
  Mix_Init(MIX_INIT_MID);
  int status = 1;
  // The game's device: 44100 Hz, 16-bit stereo, 1024 frames a buffer.
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
    std::unique_ptr<SDL_Window, WindowDestroy> window(SDL_CreateWindow(
        argv[1], SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480 * scale, height * scale, SDL_WINDOW_SHOWN));
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window.get()) : nullptr;
    std::unique_ptr<Mix_Music, MusicFree> music(Mix_LoadMUS(argv[2]));
    if (surface && music && Mix_PlayMusic(music.get(), -1) == 0) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 192, 192, 192));
      SDL_UpdateWindowSurface(window.get());
      std::printf("playing\n");
      std::fflush(stdout);
      // SDL turns SIGTERM into a quit event.
      SDL_Event event;
      while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
          SDL_UpdateWindowSurface(window.get());
        }
      }
      Mix_HaltMusic();
      status = 0;
    } else {
      std::fprintf(stderr, "window music floor: cannot open the window or play %s\n", argv[2]);
    }
    music.reset();
    window.reset();
    Mix_CloseAudio();
  }
  Mix_Quit();
  SDL_Quit();
  return status;
}

/* Renders a MIDI file to a 16-bit stereo 44100 Hz WAV file with FluidSynth, to listen to a tune and measure it. */
#include <fluidsynth.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s SOUNDFONT.sf2 TUNE.mid OUT.wav\n", argv[0]);
    return 2;
  }
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setstr(settings, "audio.file.name", argv[3]);
  fluid_settings_setstr(settings, "audio.file.type", "wav");
  fluid_settings_setstr(settings, "audio.file.format", "s16");
  fluid_settings_setnum(settings, "synth.sample-rate", 44100.0);
  /* The player decides when the tune ends; render as fast as the machine allows. */
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  int status = 1;
  if (fluid_synth_sfload(synth, argv[1], 1) == FLUID_FAILED) {
    fprintf(stderr, "cannot load soundfont %s\n", argv[1]);
  } else {
    fluid_player_t* player = new_fluid_player(synth);
    if (fluid_player_add(player, argv[2]) == FLUID_FAILED || fluid_player_play(player) == FLUID_FAILED) {
      fprintf(stderr, "cannot play %s\n", argv[2]);
    } else {
      fluid_file_renderer_t* renderer = new_fluid_file_renderer(synth);
      if (renderer == NULL) {
        fprintf(stderr, "cannot write %s\n", argv[3]);
      } else {
        /* Stop at the file's last event, as the game's restart does; the reverb's tail is not the tune's length. */
        while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
          int total = fluid_player_get_total_ticks(player);
          if (total > 0 && fluid_player_get_current_tick(player) >= total) break;
          if (fluid_file_renderer_process_block(renderer) != FLUID_OK) break;
        }
        delete_fluid_file_renderer(renderer);
        status = 0;
      }
    }
    delete_fluid_player(player);
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return status;
}

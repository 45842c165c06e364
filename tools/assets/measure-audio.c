/* Renders each tune as the game plays it (FluidSynth at the game's gain, cut at the 60 s restart) and
 * measures what a player meets: peaks, the end of the sound, the level through a laptop speaker, and
 * every cue mixed onto every quarter second of every tune the way the game's mixer adds them.
 *
 * usage: measure-audio SOUNDFONT GAIN OUT_DIR TUNE.mid... -- CUE.wav...
 * Writes OUT_DIR/NAME.wav (32-bit float stereo) for each tune and prints one line per measurement:
 *   tune NAME PEAK_DB LAST_SOUND_S SEAM_DB LOUDEST_SECOND_HP_DB
 *   cue NAME PEAK_DB FIRST_100MS_HP_DB
 *   mix TUNE CUE WORST_PEAK_DB CLIPPED_POSITIONS POSITIONS
 */
#include <fluidsynth.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kRate = 44100, kRestartFrames = 60 * kRate, kBlock = 64 };

static const double kSilence = 0.01;     /* -40 dBFS */
static const double kSpeakerCut = 250.0; /* a laptop speaker passes little below this */

typedef struct {
  float* samples; /* interleaved stereo, full scale 1.0 */
  long frames;
} Sound;

static double Decibels(double amplitude) { return amplitude > 0 ? 20 * log10(amplitude) : -200; }

static const char* BaseName(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

static void StemOf(const char* path, char* stem, size_t size) {
  snprintf(stem, size, "%s", BaseName(path));
  char* dot = strrchr(stem, '.');
  if (dot) *dot = '\0';
}

/* The tune from its start to the restart, as the game's music hook renders it. */
static int RenderTune(const char* soundfont, double gain, const char* midi, Sound* out) {
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", kRate);
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setnum(settings, "synth.gain", gain);
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  fluid_player_t* player = NULL;
  int ok = fluid_synth_sfload(synth, soundfont, 1) != FLUID_FAILED;
  if (ok) {
    player = new_fluid_player(synth);
    ok = fluid_player_add(player, midi) == FLUID_OK && fluid_player_play(player) == FLUID_OK;
  }
  if (ok) {
    out->frames = kRestartFrames;
    out->samples = calloc((size_t)out->frames * 2, sizeof(float));
    for (long done = 0; done < out->frames; done += kBlock) {
      const int count = (int)(out->frames - done < kBlock ? out->frames - done : kBlock);
      fluid_synth_write_float(synth, count, out->samples + 2 * done, 0, 2, out->samples + 2 * done, 1, 2);
    }
  }
  if (player) delete_fluid_player(player);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  if (!ok) fprintf(stderr, "measure-audio: cannot render %s with %s\n", midi, soundfont);
  return ok;
}

static void Put16(FILE* f, unsigned v) { fputc(v & 0xFF, f), fputc(v >> 8, f); }
static void Put32(FILE* f, uint32_t v) { Put16(f, v & 0xFFFF), Put16(f, v >> 16); }

static int WriteFloatWav(const char* path, const Sound* sound) {
  FILE* f = fopen(path, "wb");
  if (!f) return 0;
  const uint32_t bytes = (uint32_t)sound->frames * 8;
  fwrite("RIFF", 1, 4, f), Put32(f, 36 + bytes), fwrite("WAVEfmt ", 1, 8, f), Put32(f, 16);
  Put16(f, 3), Put16(f, 2), Put32(f, kRate), Put32(f, kRate * 8), Put16(f, 8), Put16(f, 32);
  fwrite("data", 1, 4, f), Put32(f, bytes);
  const size_t written = fwrite(sound->samples, sizeof(float), (size_t)sound->frames * 2, f);
  return fclose(f) == 0 && written == (size_t)sound->frames * 2;
}

/* A 16-bit stereo PCM WAV with the plain 44-byte header that the cue generator writes. */
static int ReadCue(const char* path, Sound* out) {
  FILE* f = fopen(path, "rb");
  if (!f) return 0;
  unsigned char header[44];
  int ok = fread(header, 1, 44, f) == 44 && memcmp(header, "RIFF", 4) == 0 && memcmp(header + 36, "data", 4) == 0 &&
           header[22] == 2 && header[34] == 16;
  if (ok) {
    const uint32_t bytes = header[40] | header[41] << 8 | header[42] << 16 | (uint32_t)header[43] << 24;
    out->frames = bytes / 4;
    out->samples = calloc((size_t)out->frames * 2, sizeof(float));
    for (long i = 0; ok && i < out->frames * 2; ++i) {
      unsigned char b[2];
      ok = fread(b, 1, 2, f) == 2;
      out->samples[i] = (int16_t)(b[0] | b[1] << 8) / 32768.0f;
    }
  }
  fclose(f);
  if (!ok) fprintf(stderr, "measure-audio: %s is not a 16-bit stereo WAV\n", path);
  return ok;
}

static double Peak(const Sound* s) {
  double top = 0;
  for (long i = 0; i < s->frames * 2; ++i) top = fmax(top, fabs(s->samples[i]));
  return top;
}

/* The same sound through a second-order Butterworth high-pass, each channel on its own. */
static Sound HighPassed(const Sound* s, long frames) {
  const double w = 2 * M_PI * kSpeakerCut / kRate, alpha = sin(w) / (2 * M_SQRT1_2), a0 = 1 + alpha;
  const double b0 = (1 + cos(w)) / 2 / a0, b1 = -(1 + cos(w)) / a0, b2 = b0;
  const double a1 = -2 * cos(w) / a0, a2 = (1 - alpha) / a0;
  Sound out = {calloc((size_t)frames * 2, sizeof(float)), frames};
  for (int ch = 0; ch < 2; ++ch) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (long i = 0; i < frames; ++i) {
      const double x = s->samples[2 * i + ch];
      const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = x, y2 = y1, y1 = y;
      out.samples[2 * i + ch] = (float)y;
    }
  }
  return out;
}

/* RMS over both channels of frames [from, from + count), in dBFS. */
static double RmsDecibels(const Sound* s, long from, long count) {
  double sum = 0;
  for (long i = from; i < from + count; ++i) {
    sum += s->samples[2 * i] * (double)s->samples[2 * i] + s->samples[2 * i + 1] * (double)s->samples[2 * i + 1];
  }
  return 10 * log10(sum / (2.0 * count) + 1e-20);
}

static void MeasureTune(const char* name, const Sound* tune) {
  long last = -1;
  for (long i = 0; i < tune->frames; ++i) {
    if (fabs(tune->samples[2 * i]) > kSilence || fabs(tune->samples[2 * i + 1]) > kSilence) last = i;
  }
  /* What the restart cuts off: the loudest sample of the last 10 ms. */
  double seam = 0;
  for (long i = tune->frames - kRate / 100; i < tune->frames; ++i) {
    seam = fmax(seam, fmax(fabs(tune->samples[2 * i]), fabs(tune->samples[2 * i + 1])));
  }
  Sound hp = HighPassed(tune, tune->frames);
  double loudest = -200;
  for (long from = 0; from + kRate <= tune->frames; from += kRate / 10) loudest = fmax(loudest, RmsDecibels(&hp, from, kRate));
  free(hp.samples);
  printf("tune %s %.2f %.3f %.1f %.2f\n", name, Decibels(Peak(tune)), (last + 1) / (double)kRate, Decibels(seam),
         loudest);
}

static void MeasureCue(const char* name, const Sound* cue) {
  const long first = cue->frames < kRate / 10 ? cue->frames : kRate / 10;
  Sound hp = HighPassed(cue, cue->frames);
  printf("cue %s %.2f %.2f\n", name, Decibels(Peak(cue)), RmsDecibels(&hp, 0, first));
  free(hp.samples);
}

/* SDL_mixer adds the cue's samples to the music hook's 16-bit output; the synthesizer has already
 * clipped the music to 16 bits. A cue that runs over the restart meets the tune's beginning. */
static void MeasureMix(const char* tuneName, const Sound* tune, const char* cueName, const Sound* cue) {
  double worst = 0;
  int clipped = 0, positions = 0;
  for (long start = 0; start < tune->frames; start += kRate / 4, ++positions) {
    double top = 0;
    for (long i = 0; i < cue->frames * 2; ++i) {
      double music = tune->samples[(2 * start + i) % (2 * tune->frames)];
      music = fmax(-1.0, fmin(32767 / 32768.0, music));
      top = fmax(top, fabs(music + cue->samples[i]));
    }
    worst = fmax(worst, top);
    if (top > 32767 / 32768.0) ++clipped;
  }
  printf("mix %s %s %.2f %d %d\n", tuneName, cueName, Decibels(worst), clipped, positions);
}

int main(int argc, char** argv) {
  int split = 4;
  while (split < argc && strcmp(argv[split], "--") != 0) ++split;
  if (argc < 6 || split >= argc - 1) {
    fprintf(stderr, "usage: %s SOUNDFONT GAIN OUT_DIR TUNE.mid... -- CUE.wav...\n", argv[0]);
    return 2;
  }
  for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) fluid_set_log_function(level, NULL, NULL);
  const double gain = atof(argv[2]);
  const int tuneCount = split - 4, cueCount = argc - split - 1;
  Sound* tunes = calloc((size_t)tuneCount, sizeof(Sound));
  Sound* cues = calloc((size_t)cueCount, sizeof(Sound));
  char name[256], path[4096];
  for (int c = 0; c < cueCount; ++c) {
    if (!ReadCue(argv[split + 1 + c], &cues[c])) return 1;
    StemOf(argv[split + 1 + c], name, sizeof name);
    MeasureCue(name, &cues[c]);
  }
  for (int t = 0; t < tuneCount; ++t) {
    if (!RenderTune(argv[1], gain, argv[4 + t], &tunes[t])) return 1;
    StemOf(argv[4 + t], name, sizeof name);
    snprintf(path, sizeof path, "%s/%s.wav", argv[3], name);
    if (!WriteFloatWav(path, &tunes[t])) {
      fprintf(stderr, "measure-audio: cannot write %s\n", path);
      return 1;
    }
    MeasureTune(name, &tunes[t]);
    for (int c = 0; c < cueCount; ++c) {
      char cueName[256];
      StemOf(argv[split + 1 + c], cueName, sizeof cueName);
      MeasureMix(name, &tunes[t], cueName, &cues[c]);
    }
  }
  return 0;
}

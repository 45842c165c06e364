// The processor time of the synthesizer's start, FluidSynth loaded and the soundfont read, as the game does
// it, against FluidSynth started as it comes (every call bound at load, its own stdio reader) with the same
// settings and soundfont. Each start runs in a fresh process of its own, the two taking turns.
#include <dlfcn.h>
#include <fluidsynth.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/linux/fluid_sequencer.h"
#include "platform/sdl/audio.h"
#include "platform/sdl_session.h"
#include "platform/synth_settings.h"
#include "support/child_process.h"
#include "support/table.h"

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kRounds = 9;

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// FluidSynth as it comes: loaded with every call bound, the soundfont read by its own loader.
bool PlainStart() {
  void* library = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  const auto call = [library](const char* name) { return dlsym(library, name); };
  const auto newSettings = reinterpret_cast<decltype(&new_fluid_settings)>(call("new_fluid_settings"));
  const auto setNum = reinterpret_cast<decltype(&fluid_settings_setnum)>(call("fluid_settings_setnum"));
  const auto setStr = reinterpret_cast<decltype(&fluid_settings_setstr)>(call("fluid_settings_setstr"));
  const auto setInt = reinterpret_cast<decltype(&fluid_settings_setint)>(call("fluid_settings_setint"));
  const auto newSynth = reinterpret_cast<decltype(&new_fluid_synth)>(call("new_fluid_synth"));
  const auto isSoundFont = reinterpret_cast<decltype(&fluid_is_soundfont)>(call("fluid_is_soundfont"));
  const auto load = reinterpret_cast<decltype(&fluid_synth_sfload)>(call("fluid_synth_sfload"));
  const auto setLog = reinterpret_cast<decltype(&fluid_set_log_function)>(call("fluid_set_log_function"));
  if (!newSettings || !setNum || !setStr || !setInt || !newSynth || !isSoundFont || !load || !setLog) return false;
  for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) setLog(level, nullptr, nullptr);
  fluid_settings_t* settings = newSettings();
  setNum(settings, "synth.sample-rate", 44100);
  setStr(settings, "player.timing-source", "sample");
  setNum(settings, "synth.gain", platform::kSynthGain);
  setInt(settings, "synth.dynamic-sample-loading", 1);
  fluid_synth_t* synth = newSynth(settings);
  return synth && isSoundFont(kSoundFont) && load(synth, kSoundFont, 1) != FLUID_FAILED;
}

// One start in this process; prints its processor milliseconds.
int Child(const std::string& which) {
  if (which == "plain") {
    const double before = CpuMs();
    if (!PlainStart()) return 1;
    std::printf("%.3f\n", CpuMs() - before);
    return 0;
  }
  platform::SdlSession sdl;
  platform::SdlAudio audio;
  if (!audio.HasDevice()) return 1;
  const double before = CpuMs();
  platform::FluidSequencer sequencer(audio, {kSoundFont});
  std::printf("%.3f\n", CpuMs() - before);
  return 0;
}

double Median(std::vector<double> values) {
  if (values.empty()) return std::nan("");
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "child") == 0) return Child(argv[2]);
  if (access(kSoundFont, R_OK) != 0) {
    std::printf("skipped: no soundfont at %s\n", kSoundFont);
    return 0;
  }
  const testing_support::Environment silent{{"SDL_AUDIODRIVER", "dummy"}};
  std::vector<double> game, plain;
  for (int round = 0; round <= kRounds; ++round) {
    for (const char* which : {"plain", "game"}) {
      const std::string out = testing_support::Output({"/proc/self/exe", "child", which}, silent);
      const double ms = std::atof(out.c_str());
      if (out.empty() || ms <= 0) {
        std::printf("the %s start failed: no figures\n", which);
        return 1;
      }
      // The first round fills the caches.
      if (round > 0) (std::strcmp(which, "game") == 0 ? game : plain).push_back(ms);
    }
  }
  std::printf(
      "synthesizer start, processor ms over %d starts each: game median %.1f (min %.1f), FluidSynth as it "
      "comes median %.1f (min %.1f)\n",
      kRounds, Median(game), *std::min_element(game.begin(), game.end()), Median(plain),
      *std::min_element(plain.begin(), plain.end()));
  bench::TableRow("synthesizer start, processor time (median of 9)", Median(game),
                  "FluidSynth as it comes, same settings and soundfont", Median(plain), "ms");
  return 0;
}

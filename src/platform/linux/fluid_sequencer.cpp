// The MIDI sequencer: one FluidSynth synthesizer rendering straight into the mixer's music hook, one
// FluidSynth MIDI player per opened piece, timed by the samples rendered so no extra thread runs.
#include "platform/linux/fluid_sequencer.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/diagnostic_log.h"
#include "platform/sequencer_commands.h"
#include "platform/synth_settings.h"

namespace platform {
namespace {

struct SettingsDeleter {
  void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct SynthDeleter {
  void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};
struct PlayerDeleter {
  void operator()(fluid_player_t* player) const { delete_fluid_player(player); }
};

void LogFluidMessage(int level, const char* message, void*) {
  static constexpr const char* kLevels[] = {"panic", "error", "warning", "info", "debug"};
  const char* name = level >= 0 && level < 5 ? kLevels[level] : "message";
  Diagnose("fluidsynth ", name, ": ", message ? message : "");
}

}  // namespace

struct FluidSequencer::Impl {
  explicit Impl(SdlAudio& device) : audio(device) {}

  // Runs on the sound device's thread: the music goes into the buffer first, the cues are mixed on top.
  static void Render(void* self, std::uint8_t* stream, int length) {
    Impl& impl = *static_cast<Impl*>(self);
    const std::lock_guard lock(impl.renderLock);
    if (!impl.player) return;
    fluid_synth_write_s16(impl.synth.get(), length / 4, stream, 0, 2, stream, 1, 2);
  }

  SdlAudio& audio;
  std::unique_ptr<fluid_settings_t, SettingsDeleter> settings;
  std::unique_ptr<fluid_synth_t, SynthDeleter> synth;
  bool hooked = false;
  // Guards the synthesizer and the player between the window's thread and the sound device's thread.
  std::mutex renderLock;
  std::unique_ptr<fluid_player_t, PlayerDeleter> player;
};

FluidSequencer::FluidSequencer(SdlAudio& audio, const std::vector<std::string>& soundFonts)
    : impl_(std::make_unique<Impl>(audio)) {
  // FluidSynth would print its complaints on the terminal; they go to the diagnostic log instead.
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO}) {
    fluid_set_log_function(level, &LogFluidMessage, nullptr);
  }
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  if (!audio.HasDevice()) {
    Diagnose("music: silent, there is no sound device");
    return;
  }

  impl_->settings.reset(new_fluid_settings());
  if (!impl_->settings) return;
  fluid_settings_setnum(impl_->settings.get(), "synth.sample-rate", audio.Frequency());
  fluid_settings_setstr(impl_->settings.get(), "player.timing-source", "sample");
  fluid_settings_setnum(impl_->settings.get(), "synth.gain", kSynthGain);
  // Only the instruments a piece uses are read from the soundfont, when its program changes select
  // them: the start does not wait for the whole font, and memory holds only what plays.
  fluid_settings_setint(impl_->settings.get(), "synth.dynamic-sample-loading", 1);
  impl_->synth.reset(new_fluid_synth(impl_->settings.get()));
  if (!impl_->synth) return;

  bool loaded = false;
  for (const std::string& font : soundFonts) {
    if (::access(font.c_str(), R_OK) != 0) {
      Diagnose("soundfont: ", font, " cannot be read (", std::strerror(errno), ")");
      continue;
    }
    if (!fluid_is_soundfont(font.c_str())) {
      Diagnose("soundfont: ", font, " is not a soundfont");
      continue;
    }
    if (fluid_synth_sfload(impl_->synth.get(), font.c_str(), 1) == FLUID_FAILED) {
      Diagnose("soundfont: ", font, " does not load");
      continue;
    }
    Diagnose("soundfont: ", font);
    loaded = true;
    break;
  }
  if (!loaded) {
    Diagnose("music: silent, no soundfont could be loaded");
    impl_->synth.reset();
    return;
  }
  audio.SetMusicRenderer(&Impl::Render, impl_.get());
  impl_->hooked = true;
}

FluidSequencer::~FluidSequencer() {
  // Taking the renderer away waits for a buffer being rendered, so nothing renders once the synthesizer goes.
  if (impl_->hooked) impl_->audio.SetMusicRenderer(nullptr, nullptr);
  if (impl_->player) impl_->audio.MusicStops();
}

std::vector<std::string> FluidSequencer::DefaultSoundFonts() {
  std::vector<std::string> fonts;
  if (const char* named = std::getenv("SDL_SOUNDFONTS")) {
    const std::string_view list = named;
    std::size_t start = 0;
    while (start <= list.size()) {
      const std::size_t end = std::min(list.find_first_of(":;", start), list.size());
      if (end > start) fonts.emplace_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  for (const char* debian : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                             "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
    fonts.emplace_back(debian);
  }
  return fonts;
}

int FluidSequencer::Open(std::string_view path) {
  if (!impl_->audio.HasDevice()) return kNoAudioDevice;
  if (!impl_->synth) return kNoSoundFont;
  if (impl_->player) return kAlreadyOpen;

  std::vector<std::uint8_t> song;
  if (const int unread = ReadMidiPiece(std::string(path), song); unread != 0) {
    Diagnose("music: ", path,
             unread == kNotMidiFile ? " is not a standard MIDI file" : " is not a regular file that can be read");
    return unread;
  }

  const std::lock_guard lock(impl_->renderLock);
  std::unique_ptr<fluid_player_t, PlayerDeleter> player(new_fluid_player(impl_->synth.get()));
  if (!player) return kPlayFailed;
  // The player keeps its own copy of the file.
  if (fluid_player_add_mem(player.get(), song.data(), song.size()) != FLUID_OK) return kNotMidiFile;
  impl_->player = std::move(player);
  return 0;
}

int FluidSequencer::Play() {
  if (!impl_->player) return kNotOpen;
  // The device wakes first, outside the render lock: waking waits for the device's thread, which takes
  // that lock. The player only moves on as samples are rendered, so the piece starts at its first note.
  if (!impl_->audio.MusicStarts()) return kNoAudioDevice;
  bool started = false;
  {
    const std::lock_guard lock(impl_->renderLock);
    started = fluid_player_play(impl_->player.get()) == FLUID_OK;
  }
  if (started) return 0;
  impl_->audio.MusicStops();
  return kPlayFailed;
}

int FluidSequencer::Close() {
  if (!impl_->player) return kNotOpen;
  {
    const std::lock_guard lock(impl_->renderLock);
    impl_->player.reset();
    // Silences every held note and resets the instruments, so the next piece starts clean.
    fluid_synth_system_reset(impl_->synth.get());
  }
  impl_->audio.MusicStops();
  return 0;
}

}  // namespace platform

// The MIDI sequencer: one FluidSynth synthesizer rendering straight into the sound device's buffers, one
// FluidSynth MIDI player per opened piece, timed by the samples rendered so no extra thread runs.
// FluidSynth is loaded when the sequencer is made, on the synthesizer's own thread: linked into the
// program, it and the libraries it brings (GObject, libinstpatch, libsndfile with its codecs, JACK,
// PulseAudio, readline, OpenMP) would all load and start before the window could open.
#include "platform/linux/fluid_sequencer.h"

#include <dlfcn.h>
#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/diagnostic_log.h"
#include "platform/linux/loaded_library.h"
#include "platform/linux/memory_headroom.h"
#include "platform/linux/soundfont_reads.h"
#include "platform/sequencer_commands.h"
#include "platform/synth_settings.h"

namespace platform {
namespace {

// The library of Debian's libfluidsynth3, whose header the program is built against.
constexpr const char* kFluidSynthLibrary = "libfluidsynth.so.3";

// What loading the library takes, with room for its start-up.
constexpr std::size_t kLibraryMemory = 40 << 20;

// The calls of FluidSynth that the sequencer makes, typed by its own header.
struct FluidSynth {
  decltype(&fluid_set_log_function) setLogFunction;
  decltype(&new_fluid_settings) newSettings;
  decltype(&delete_fluid_settings) deleteSettings;
  decltype(&fluid_settings_setnum) settingsSetNum;
  decltype(&fluid_settings_setstr) settingsSetStr;
  decltype(&fluid_settings_setint) settingsSetInt;
  decltype(&new_fluid_synth) newSynth;
  decltype(&delete_fluid_synth) deleteSynth;
  decltype(&fluid_is_soundfont) isSoundFont;
  decltype(&fluid_synth_sfload) loadSoundFont;
  decltype(&new_fluid_defsfloader) newSoundFontLoader;
  decltype(&fluid_sfloader_set_callbacks) setLoaderCalls;
  decltype(&fluid_synth_add_sfloader) addSoundFontLoader;
  decltype(&fluid_synth_write_s16) writeS16;
  decltype(&fluid_synth_system_reset) systemReset;
  decltype(&new_fluid_player) newPlayer;
  decltype(&delete_fluid_player) deletePlayer;
  decltype(&fluid_player_add_mem) playerAddMem;
  decltype(&fluid_player_play) playerPlay;
};

// Loaded once and kept for the run: FluidSynth's libraries register GLib types and keep threads that do
// not survive being unloaded. Nothing when the library or one of its calls is missing.
const FluidSynth* LoadFluidSynth() {
  static const FluidSynth* loaded = []() -> const FluidSynth* {
    // The library and those it brings map about 26 MB, and GLib's start-up crashes when its memory fails.
    if (!MemoryToSpare(kLibraryMemory)) {
      Diagnose("music: ", kFluidSynthLibrary, " is not loaded, short of memory");
      return nullptr;
    }
    // Bound lazily: of the thousands of calls FluidSynth's chain of libraries offers each other, the
    // synthesizer makes few, and binding them all at once was a good part of its start.
    void* library = dlopen(kFluidSynthLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
      Diagnose("music: ", kFluidSynthLibrary, " cannot be loaded (", dlerror(), ")");
      return nullptr;
    }
    static FluidSynth calls;
    const bool found = FindCall(library, "fluid_set_log_function", calls.setLogFunction) &&
                       FindCall(library, "new_fluid_settings", calls.newSettings) &&
                       FindCall(library, "delete_fluid_settings", calls.deleteSettings) &&
                       FindCall(library, "fluid_settings_setnum", calls.settingsSetNum) &&
                       FindCall(library, "fluid_settings_setstr", calls.settingsSetStr) &&
                       FindCall(library, "fluid_settings_setint", calls.settingsSetInt) &&
                       FindCall(library, "new_fluid_synth", calls.newSynth) &&
                       FindCall(library, "delete_fluid_synth", calls.deleteSynth) &&
                       FindCall(library, "fluid_is_soundfont", calls.isSoundFont) &&
                       FindCall(library, "fluid_synth_sfload", calls.loadSoundFont) &&
                       FindCall(library, "new_fluid_defsfloader", calls.newSoundFontLoader) &&
                       FindCall(library, "fluid_sfloader_set_callbacks", calls.setLoaderCalls) &&
                       FindCall(library, "fluid_synth_add_sfloader", calls.addSoundFontLoader) &&
                       FindCall(library, "fluid_synth_write_s16", calls.writeS16) &&
                       FindCall(library, "fluid_synth_system_reset", calls.systemReset) &&
                       FindCall(library, "new_fluid_player", calls.newPlayer) &&
                       FindCall(library, "delete_fluid_player", calls.deletePlayer) &&
                       FindCall(library, "fluid_player_add_mem", calls.playerAddMem) &&
                       FindCall(library, "fluid_player_play", calls.playerPlay);
    if (!found) {
      Diagnose("music: ", kFluidSynthLibrary, " lacks a call the sequencer makes");
      return nullptr;
    }
    return &calls;
  }();
  return loaded;
}

struct SettingsDeleter {
  const FluidSynth* fluid;
  void operator()(fluid_settings_t* settings) const { fluid->deleteSettings(settings); }
};
struct SynthDeleter {
  const FluidSynth* fluid;
  void operator()(fluid_synth_t* synth) const { fluid->deleteSynth(synth); }
};
struct PlayerDeleter {
  const FluidSynth* fluid;
  void operator()(fluid_player_t* player) const { fluid->deletePlayer(player); }
};

// FluidSynth does not check every allocation it makes (a list cell, as it reads a soundfont's presets),
// so one that fails crashes it: the synthesizer is only made, and a soundfont only read, when the memory
// they take can be had. Measured under address-space limits: the synthesizer takes up to 17 MB before any
// font; reading a font may take a whole new heap of the allocator's (64 MB of address space on a 64-bit
// system) besides its instruments, which each piece reads as it plays them, so that by the end of a game
// they may all be in. The other threads take memory meanwhile, hence the room to spare in both.
constexpr std::size_t kSynthMemory = 32 << 20;
constexpr std::size_t kFontMemory = 96 << 20;

bool RoomFor(std::string_view what, std::size_t bytes) {
  if (MemoryToSpare(bytes)) return true;
  Diagnose("music: ", what, " needs ", static_cast<long long>(bytes >> 20), " MB and ",
           static_cast<long long>(MemoryLeft(bytes).value_or(0) >> 20), " MB can be had");
  return false;
}

void LogFluidMessage(int level, const char* message, void*) {
  static constexpr const char* kLevels[] = {"panic", "error", "warning", "info", "debug"};
  const char* name = level >= 0 && level < 5 ? kLevels[level] : "message";
  Diagnose("fluidsynth ", name, ": ", message ? message : "");
}

}  // namespace

struct FluidSequencer::Impl {
  Impl(SdlAudio& device, const FluidSynth* calls)
      : audio(device), fluid(calls), settings(nullptr, {calls}), synth(nullptr, {calls}), player(nullptr, {calls}) {}

  // Runs on the sound device's thread: the music goes into the buffer first, the cues are mixed on top.
  static void Render(void* self, std::uint8_t* stream, int length) {
    Impl& impl = *static_cast<Impl*>(self);
    const std::lock_guard lock(impl.renderLock);
    if (!impl.player) return;
    impl.fluid->writeS16(impl.synth.get(), length / 4, stream, 0, 2, stream, 1, 2);
  }

  SdlAudio& audio;
  const FluidSynth* fluid;
  std::unique_ptr<fluid_settings_t, SettingsDeleter> settings;
  std::unique_ptr<fluid_synth_t, SynthDeleter> synth;
  bool hooked = false;
  // Guards the synthesizer and the player between the window's thread and the sound device's thread.
  std::mutex renderLock;
  std::unique_ptr<fluid_player_t, PlayerDeleter> player;
};

FluidSequencer::FluidSequencer(SdlAudio& audio, const std::vector<std::string>& soundFonts)
    : impl_(std::make_unique<Impl>(audio, LoadFluidSynth())) {
  const FluidSynth* fluid = impl_->fluid;
  if (!fluid) {
    Diagnose("music: silent, there is no synthesizer");
    return;
  }
  // FluidSynth would print its complaints on the terminal; they go to the diagnostic log instead.
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO}) {
    fluid->setLogFunction(level, &LogFluidMessage, nullptr);
  }
  fluid->setLogFunction(FLUID_DBG, nullptr, nullptr);
  if (!audio.HasDevice()) {
    Diagnose("music: silent, there is no sound device");
    return;
  }

  if (!RoomFor("the synthesizer", kSynthMemory)) {
    Diagnose("music: silent, short of memory");
    return;
  }
  impl_->settings.reset(fluid->newSettings());
  if (!impl_->settings) {
    Diagnose("music: silent, the synthesizer's settings cannot be made");
    return;
  }
  fluid->settingsSetNum(impl_->settings.get(), "synth.sample-rate", audio.Frequency());
  fluid->settingsSetStr(impl_->settings.get(), "player.timing-source", "sample");
  fluid->settingsSetNum(impl_->settings.get(), "synth.gain", kSynthGain);
  // Only the instruments a piece uses are read from the soundfont, when its program changes select
  // them: the start does not wait for the whole font, and memory holds only what plays.
  fluid->settingsSetInt(impl_->settings.get(), "synth.dynamic-sample-loading", 1);
  impl_->synth.reset(fluid->newSynth(impl_->settings.get()));
  if (!impl_->synth) {
    Diagnose("music: silent, the synthesizer cannot be made");
    return;
  }
  // The soundfont is read in large blocks; the synthesizer tries this loader first, and its own after it.
  if (fluid_sfloader_t* loader = fluid->newSoundFontLoader(impl_->settings.get())) {
    const SoundFontReads& reads = BlockSoundFontReads();
    fluid->setLoaderCalls(loader, reads.open, reads.read, reads.seek, reads.tell, reads.close);
    fluid->addSoundFontLoader(impl_->synth.get(), loader);
  }

  bool loaded = false;
  for (const std::string& font : soundFonts) {
    if (::access(font.c_str(), R_OK) != 0) {
      Diagnose("soundfont: ", font, " cannot be read (", std::strerror(errno), ")");
      continue;
    }
    if (!fluid->isSoundFont(font.c_str())) {
      Diagnose("soundfont: ", font, " is not a soundfont");
      continue;
    }
    std::error_code unknown;
    const std::uintmax_t bytes = std::filesystem::file_size(font, unknown);
    if (!RoomFor("the soundfont " + font, kFontMemory + (unknown ? 0 : static_cast<std::size_t>(bytes)))) continue;
    if (fluid->loadSoundFont(impl_->synth.get(), font.c_str(), 1) == FLUID_FAILED) {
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
  std::unique_ptr<fluid_player_t, PlayerDeleter> player(impl_->fluid->newPlayer(impl_->synth.get()), {impl_->fluid});
  if (!player) return kPlayFailed;
  // The player keeps its own copy of the file.
  if (impl_->fluid->playerAddMem(player.get(), song.data(), song.size()) != FLUID_OK) return kNotMidiFile;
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
    started = impl_->fluid->playerPlay(impl_->player.get()) == FLUID_OK;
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
    impl_->fluid->systemReset(impl_->synth.get());
  }
  impl_->audio.MusicStops();
  return 0;
}

}  // namespace platform

// The browser's MIDI sequencer: the C calls of FluidSynth's WebAssembly build (the page's
// Module.fluidSynth() gives its module once it and the soundfont have arrived) made from JavaScript, with
// the settings the desktop uses. The sound device's music renderer runs on the page's one thread, between the game's
// own turns, so nothing needs a lock.
#include "platform/web/sequencer.h"

#include <emscripten.h>

#include "platform/sequencer_commands.h"
#include "platform/synth_settings.h"
#include "platform/web/sound_rest.h"

namespace platform {
namespace {

// JavaScript, which the formatter would break.
// clang-format off
// Makes the synthesizer at the device's rate and loads the first soundfont that loads; 1 when one did.
// FluidSynth's log would go to the console: the game reports no failures.
EM_JS(int, brimmock_synth_start, (int sampleRate, double gain, const char* fontPaths), {
  const fs = Module.fluidSynth && Module.fluidSynth();
  if (!fs || !fs.calledRun) return 0;
  for (let level = 0; level <= 4; level++) fs._fluid_set_log_function(level, 0, 0);
  const settings = fs._new_fluid_settings();
  if (!settings) return 0;
  const setNum = fs.cwrap('fluid_settings_setnum', 'number', ['number', 'string', 'number']);
  const setStr = fs.cwrap('fluid_settings_setstr', 'number', ['number', 'string', 'string']);
  setNum(settings, 'synth.sample-rate', sampleRate);
  setStr(settings, 'player.timing-source', 'sample');
  setNum(settings, 'synth.gain', gain);
  const synth = fs._new_fluid_synth(settings);
  if (!synth) {
    fs._delete_fluid_settings(settings);
    return 0;
  }
  const sfload = fs.cwrap('fluid_synth_sfload', 'number', ['number', 'string', 'number']);
  const loaded = UTF8ToString(fontPaths).split('\n').some(function(path) {
    return path.length > 0 && sfload(synth, path, 1) !== -1;
  });
  if (!loaded) {
    fs._delete_fluid_synth(synth);
    fs._delete_fluid_settings(settings);
    return 0;
  }
  Module.brimmockSynth = {fs: fs, settings: settings, synth: synth, player: 0, buffer: 0, bufferFrames: 0};
  return 1;
});

EM_JS(void, brimmock_synth_stop, (), {
  const s = Module.brimmockSynth;
  if (!s) return;
  if (s.player) s.fs._delete_fluid_player(s.player);
  if (s.buffer) s.fs._free(s.buffer);
  s.fs._delete_fluid_synth(s.synth);
  s.fs._delete_fluid_settings(s.settings);
  delete Module.brimmockSynth;
});

// A player with its own copy of the piece; 0 when it could not be made.
EM_JS(int, brimmock_player_open, (const std::uint8_t* bytes, int length), {
  const s = Module.brimmockSynth;
  const player = s.fs._new_fluid_player(s.synth);
  if (!player) return 0;
  const copy = s.fs._malloc(length);
  if (!copy) {
    s.fs._delete_fluid_player(player);
    return 0;
  }
  s.fs.HEAPU8.set(HEAPU8.subarray(bytes, bytes + length), copy);
  const added = s.fs._fluid_player_add_mem(player, copy, length);
  s.fs._free(copy);
  if (added !== 0) {
    s.fs._delete_fluid_player(player);
    return 0;
  }
  s.player = player;
  return 1;
});

EM_JS(int, brimmock_player_play, (), {
  const s = Module.brimmockSynth;
  return s.fs._fluid_player_play(s.player) === 0 ? 1 : 0;
});

// Frees the player and silences every held note, so the next piece starts clean.
EM_JS(void, brimmock_player_close, (), {
  const s = Module.brimmockSynth;
  s.fs._delete_fluid_player(s.player);
  s.player = 0;
  s.fs._fluid_synth_system_reset(s.synth);
});

// Renders interleaved 16-bit stereo into the game's buffer, through a buffer in the synthesizer's memory.
EM_JS(void, brimmock_synth_render, (std::uint8_t* out, int frames), {
  const s = Module.brimmockSynth;
  if (s.bufferFrames < frames) {
    if (s.buffer) s.fs._free(s.buffer);
    s.buffer = s.fs._malloc(frames * 4);
    s.bufferFrames = s.buffer ? frames : 0;
    if (!s.buffer) return;
  }
  s.fs._fluid_synth_write_s16(s.synth, frames, s.buffer, 0, 2, s.buffer, 1, 2);
  HEAPU8.set(s.fs.HEAPU8.subarray(s.buffer, s.buffer + frames * 4), out);
});
// clang-format on

}  // namespace

WebSequencer::WebSequencer(SdlAudio& audio, const std::vector<std::string>& soundFonts) : audio_(audio) {
  for (const std::string& font : soundFonts) fontPaths_ += font + "\n";
  if (audio.HasDevice()) DeviceOpened();
}

WebSequencer::~WebSequencer() {
  if (hooked_) audio_.SetMusicRenderer(nullptr, nullptr);
  if (synth_) brimmock_synth_stop();
}

void WebSequencer::DeviceOpened() {
  deviceTried_ = true;
  if (hooked_ || !audio_.HasDevice()) return;
  audio_.SetMusicRenderer(&WebSequencer::Render, this);
  hooked_ = true;
  StartSynth();
}

bool WebSequencer::StartSynth() {
  if (!synth_ && hooked_) synth_ = brimmock_synth_start(audio_.Frequency(), kSynthGain, fontPaths_.c_str()) == 1;
  return synth_;
}

bool WebSequencer::CatchUp() {
  if (playerOpen_ || !open_ || !StartSynth()) return playerOpen_;
  if (brimmock_player_open(pending_.data(), static_cast<int>(pending_.size())) != 1) {
    // A piece the synthesizer will not take stays silent, as it would have from the start.
    open_ = false;
    return false;
  }
  pending_.clear();
  playerOpen_ = true;
  if (playWanted_) brimmock_player_play();
  return true;
}

void WebSequencer::Render(void* self, std::uint8_t* stream, int length) {
  // The music goes into the buffer first, the cues are mixed on top.
  auto* sequencer = static_cast<WebSequencer*>(self);
  if (sequencer->open_ && sequencer->CatchUp()) brimmock_synth_render(stream, length / 4);
}

int WebSequencer::Open(std::string_view path) {
  if (deviceTried_ && !audio_.HasDevice()) return kNoAudioDevice;
  if (open_) return kAlreadyOpen;

  std::vector<std::uint8_t> song;
  if (const int unread = ReadMidiPiece(std::string(path), song); unread != 0) return unread;
  if (!StartSynth()) {
    // The sound device and the soundfont come after the title is up: the piece waits for them, and
    // starts when both are there.
    pending_ = std::move(song);
    open_ = true;
    playWanted_ = false;
    return 0;
  }
  if (brimmock_player_open(song.data(), static_cast<int>(song.size())) != 1) return kPlayFailed;
  open_ = true;
  playerOpen_ = true;
  return 0;
}

int WebSequencer::Play() {
  if (!open_) return kNotOpen;
  WakeWebSound();
  if (!playerOpen_) {
    playWanted_ = true;
    return 0;
  }
  return brimmock_player_play() == 1 ? 0 : kPlayFailed;
}

int WebSequencer::Close() {
  if (!open_) return kNotOpen;
  open_ = false;
  playWanted_ = false;
  pending_.clear();
  if (playerOpen_) brimmock_player_close();
  playerOpen_ = false;
  return 0;
}

}  // namespace platform

// FluidSynth's soundfont reads through a file of our own read in large blocks: its own reader goes through
// stdio a few bytes at a time, with a seek and a system call for nearly every block it parses.
#pragma once

#include <fluidsynth.h>

namespace platform {

// The five calls that FluidSynth's soundfont loader takes to open, read, seek, tell and close a file.
struct SoundFontReads {
  fluid_sfloader_callback_open_t open;
  fluid_sfloader_callback_read_t read;
  fluid_sfloader_callback_seek_t seek;
  fluid_sfloader_callback_tell_t tell;
  fluid_sfloader_callback_close_t close;
};

// Reads in blocks of 64 KB from a descriptor of their own; a read past the end or a failed read answers
// FLUID_FAILED, as FluidSynth's own reader does.
const SoundFontReads& BlockSoundFontReads();

}  // namespace platform

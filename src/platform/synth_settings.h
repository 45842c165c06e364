// The synthesizer settings that every platform's sequencer uses, so that the tunes sound alike everywhere.
#pragma once

namespace platform {

// Leaves the headroom that a sound cue needs: the mixer adds a cue to the loudest bar without clipping.
inline constexpr double kSynthGain = 0.3;

}  // namespace platform

// The cue player over winmm's sndPlaySoundW.
#include "platform/windows/wav_player.h"

#include <windows.h>
// mmsystem.h needs windows.h first.
#include <mmsystem.h>

namespace platform {

SndWavPlayer::~SndWavPlayer() { sndPlaySoundW(nullptr, 0); }

bool SndWavPlayer::Start(std::span<const std::uint8_t> wavImage) {
  if (wavImage.empty()) {
    // Nothing to play still cuts off the cue that is playing, as an unplayable image does.
    sndPlaySoundW(nullptr, 0);
    return false;
  }
  // With SND_MEMORY the "name" is the image itself.
  return sndPlaySoundW(reinterpret_cast<LPCWSTR>(wavImage.data()), SND_MEMORY | SND_ASYNC | SND_NODEFAULT) != FALSE;
}

}  // namespace platform

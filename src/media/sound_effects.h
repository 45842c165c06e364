// The four sound cues of the fight and the menus, played from WAV images kept in memory for the whole run.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/widget.h"
#include "platform/resource_store.h"
#include "platform/wav_player.h"

namespace media {

class SoundEffects {
 public:
  SoundEffects(forms::CheckBox& soundEnabled, platform::WavPlayer& player)
      : soundEnabled_(soundEnabled), player_(player) {}

  // Reads the four cues from resources "CUSTOM" 10 to 13; done once, during loading.
  void LoadBuffers(const platform::ResourceStore& resources);
  // Cue 1 the player's blow lands, 2 Morvane's blow lands, 3 click, 4 Morvane announces an attack.
  // Does nothing while "Sound Effects?" is unchecked or for any other cue number; never waits.
  void PlaySoundEffect(std::int16_t cue);

  // Whole WAV images; the player goes on reading a buffer while its sound plays, so they are never
  // changed after loading.
  std::vector<std::uint8_t> SoundPlayerHit;
  std::vector<std::uint8_t> SoundMorvaneHit;
  std::vector<std::uint8_t> SoundClick;
  std::vector<std::uint8_t> SoundMorvaneAttack;

 private:
  forms::CheckBox& soundEnabled_;
  platform::WavPlayer& player_;
};

}  // namespace media

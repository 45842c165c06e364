// The sound cues of the fight and the menus, played from WAV images kept in memory for the whole run.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/rules.h"
#include "platform/resource_store.h"
#include "platform/wav_player.h"

namespace media {

class SoundEffects {
 public:
  // soundEnabled answers whether "Sound Effects?" is ticked.
  SoundEffects(std::function<bool()> soundEnabled, platform::WavPlayer& player)
      : soundEnabled_(std::move(soundEnabled)), player_(player) {}

  // Reads the cues from resources "CUSTOM" 10 to 13 and 15; done once, during loading.
  void LoadBuffers(const platform::ResourceStore& resources);
  // Plays the cue's sound; does nothing while "Sound Effects?" is unticked, and never waits.
  void PlaySoundEffect(engine::SoundCue cue);

  // Whole WAV images; the player goes on reading a buffer while its sound plays, so they are never
  // changed after loading.
  std::vector<std::uint8_t> SoundPlayerHit;
  std::vector<std::uint8_t> SoundMorvaneHit;
  std::vector<std::uint8_t> SoundClick;
  std::vector<std::uint8_t> SoundMorvaneAttack;
  std::vector<std::uint8_t> SoundRefused;

 private:
  std::function<bool()> soundEnabled_;
  platform::WavPlayer& player_;
};

}  // namespace media

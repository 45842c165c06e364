// Sound cues: the "Sound Effects?" gate and the cue-to-buffer table.
#include "media/sound_effects.h"

namespace media {
namespace {

// Returns a vector that owns its bytes, so a buffer does not depend on how long the span from the
// store stays valid. An empty span gives an empty vector.
std::vector<std::uint8_t> Copy(const platform::ResourceStore& resources, std::int16_t number) {
  const std::span<const std::uint8_t> bytes = resources.Read("CUSTOM", number);
  return {bytes.begin(), bytes.end()};
}

}  // namespace

void SoundEffects::LoadBuffers(const platform::ResourceStore& resources) {
  SoundPlayerHit = Copy(resources, 10);
  SoundMorvaneHit = Copy(resources, 11);
  SoundClick = Copy(resources, 12);
  SoundMorvaneAttack = Copy(resources, 13);
  // The numbering skips 14, so a loop counting up from 10 would load the wrong resource here.
  SoundRefused = Copy(resources, 15);
}

void SoundEffects::PlaySoundEffect(engine::SoundCue cue) {
  // Asked anew at each cue, so a changed tick counts from the next cue on; a sound already started
  // is not stopped here.
  if (!soundEnabled_()) return;
  switch (cue) {
    case engine::SoundCue::PlayerBlowLands:
      player_.Play(SoundPlayerHit);
      break;
    case engine::SoundCue::MorvaneBlowLands:
      player_.Play(SoundMorvaneHit);
      break;
    case engine::SoundCue::Click:
      player_.Play(SoundClick);
      break;
    case engine::SoundCue::MorvaneAnnouncesAttack:
      player_.Play(SoundMorvaneAttack);
      break;
    case engine::SoundCue::MoveRefused:
      player_.Play(SoundRefused);
      break;
  }
}

}  // namespace media

// What the match asks of the rest of the game besides the screen: sound cues and music.
#pragma once

#include "engine/rules.h"

namespace engine {

class MatchHost {
 public:
  virtual ~MatchHost() = default;
  virtual void PlaySoundEffect(SoundCue cue) = 0;
  virtual void SelectMusic(MusicTrack track) = 0;
};

}  // namespace engine

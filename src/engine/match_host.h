// What the match asks of the rest of the game besides the screen: sound cues, music and the temporary files.
#pragma once

#include <string>

#include "engine/rules.h"

namespace engine {

class MatchHost {
 public:
  virtual ~MatchHost() = default;
  virtual void PlaySoundEffect(SoundCue cue) = 0;
  virtual void SelectMusic(MusicTrack track) = 0;
  // The temporary directory with its trailing separator, or "".
  virtual std::string TempDir() = 0;
  virtual bool FileExists(const std::string& path) = 0;
  virtual void Kill(const std::string& path) = 0;
};

}  // namespace engine

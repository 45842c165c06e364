// The sound device's rest decision.
#include "platform/audio_rest.h"

#include <algorithm>

namespace platform {

bool AudioRest::Wake(std::int64_t now) {
  const bool resting = !awake_;
  awake_ = true;
  // What played before is over or cut off; the quiet is counted from whichever ends later.
  soundEnds_ = std::max(soundEnds_, now);
  return resting;
}

bool AudioRest::CueStarts(std::int64_t now, std::int64_t lengthMs) {
  const bool resting = Wake(now);
  // The new cue cuts off the one before: the sound ends with it, even earlier than the old one would.
  soundEnds_ = now + std::max<std::int64_t>(lengthMs, 0);
  return resting;
}

bool AudioRest::MusicStarts(std::int64_t now) {
  music_ = true;
  return Wake(now);
}

void AudioRest::MusicStops(std::int64_t now) {
  if (!music_) return;
  music_ = false;
  soundEnds_ = std::max(soundEnds_, now);
}

std::optional<std::int64_t> AudioRest::RestsAt() const {
  if (!awake_ || music_) return std::nullopt;
  return soundEnds_ + quietMs_;
}

bool AudioRest::RestIfDue(std::int64_t now) {
  const std::optional<std::int64_t> due = RestsAt();
  if (!due || now < *due) return false;
  awake_ = false;
  return true;
}

}  // namespace platform

// When the sound device may rest: a device left running renders silence and wakes the program every
// buffer, so it is closed once nothing has sounded for a while and opened again by the next sound.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The decision alone, on milliseconds from any clock, so it runs in tests on a clock of their own. The
// device starts awake; music holds it awake from its start to its stop; a cue holds it for its length.
// Once all is quiet for `quietMs` the device may rest, and the next sound must wake it before it plays.
class AudioRest {
 public:
  explicit AudioRest(std::int64_t quietMs, std::int64_t now = 0) : quietMs_(quietMs), soundEnds_(now) {}

  // A cue of `lengthMs` starts at `now`, cutting off the one before. Answers whether the device rests
  // and must be woken first; it counts as awake from here on.
  bool CueStarts(std::int64_t now, std::int64_t lengthMs);
  // The music starts at `now`, holding the device awake until it stops; answers as CueStarts does.
  bool MusicStarts(std::int64_t now);
  void MusicStops(std::int64_t now);

  // When the device may rest, while it is awake and nothing holds it; nothing otherwise.
  std::optional<std::int64_t> RestsAt() const;
  // Answers true once the rest is due at `now`, and the device then counts as resting.
  bool RestIfDue(std::int64_t now);
  bool Awake() const { return awake_; }

 private:
  bool Wake(std::int64_t now);

  std::int64_t quietMs_;
  std::int64_t soundEnds_;
  bool awake_ = true;
  bool music_ = false;
};

}  // namespace platform

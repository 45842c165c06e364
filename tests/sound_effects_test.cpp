// Sound cues: the "Sound Effects?" gate, the cue table and the buffers the player is handed.
#include "media/sound_effects.h"

#include <gtest/gtest.h>

#include "support/media_helpers.h"
#include "testkit/doubles.h"

namespace {

using media_test::Bytes;

// Fills a map store with a different byte string for each of five resource numbers, so the bytes
// handed to the player can be traced back to one resource. Number 14 has no entry. The constructor
// does not load the buffers, so each test calls LoadBuffers itself.
struct SoundEffectsFixture : ::testing::Test {
  SoundEffectsFixture() {
    for (std::int16_t number : {10, 11, 12, 13, 15}) {
      store.resources[number] = Bytes("RIFF cue from resource " + std::to_string(number));
    }
    soundEnabled = true;
  }

  std::vector<std::uint8_t> Played(std::size_t index) const {
    return {player.played.at(index).begin(), player.played.at(index).end()};
  }

  media_test::MapResourceStore store;
  bool soundEnabled = true;  // "Sound Effects?"
  testkit::RecordingWavPlayer player;
  // The gate is a callback that reads soundEnabled when it is called, so a test can flip the flag
  // after this object is built.
  media::SoundEffects effects{[this] { return soundEnabled; }, player};
};

TEST_F(SoundEffectsFixture, EachCuePlaysItsOwnCopyOfItsResource) {
  effects.LoadBuffers(store);
  const auto original = store.resources;
  // The store's bytes may go away after loading: the cues keep copies of their own.
  for (auto& [number, bytes] : store.resources) bytes.assign(bytes.size(), 'x');

  struct Case {
    std::int16_t cue;
    std::int16_t resource;  // 0: silence
  } cases[] = {{1, 10}, {2, 11}, {3, 12}, {4, 13}, {5, 15}, {0, 0}, {6, 0}, {-1, 0}};
  for (const Case& c : cases) {
    // Cleared for each case, so that the size and index 0 below speak of this cue alone.
    player.played.clear();
    effects.PlaySoundEffect(engine::SoundCue{c.cue});
    if (c.resource == 0) {
      EXPECT_TRUE(player.played.empty()) << "cue " << c.cue;
    } else {
      ASSERT_EQ(player.played.size(), 1u) << "cue " << c.cue;
      EXPECT_EQ(Played(0), original.at(c.resource)) << "cue " << c.cue;
    }
  }
}

TEST_F(SoundEffectsFixture, AnUncheckedBoxSilencesEveryCueAndNothingIsRememberedForLater) {
  effects.LoadBuffers(store);
  soundEnabled = false;
  for (std::int16_t cue = 1; cue <= 5; ++cue) effects.PlaySoundEffect(engine::SoundCue{cue});
  EXPECT_TRUE(player.played.empty());

  soundEnabled = true;
  effects.PlaySoundEffect(engine::SoundCue::Click);
  effects.PlaySoundEffect(engine::SoundCue::Click);
  ASSERT_EQ(player.played.size(), 2u) << "the same cue twice is asked for twice";
  // Resource 12 is the one that cue 3 plays in the table above; the second request got the whole
  // buffer again.
  EXPECT_EQ(Played(1), store.resources.at(12));
}

}  // namespace

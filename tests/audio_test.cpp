// Real sound through SDL's disk driver: the samples the WAV cue player and the FluidSynth sequencer
// really put out, and the sequencer's answers when it cannot play.
#include "platform/sdl/audio.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/linux/background_sequencer.h"
#include "platform/linux/fluid_sequencer.h"
#include "platform/linux/soundfont_reads.h"
#include "support/media_helpers.h"

namespace {

using testkit::ScopedEnv;
using testkit::ScratchDir;

// Frames per second, so kRate / 10 is 4410 frames or 0.1 s. The counts below are exact only if the
// device runs at this rate too.
constexpr int kRate = 44100;
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The device plays in real time, so these tests have to wait for it.
void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Lowest byte first, as WAV wants it: 44100 is 0xAC44 and comes out as 44 AC 00 00.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
// Highest byte first, as MIDI files want it: 96 in two bytes comes out as 00 60.
void PutBe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A WAV image of PCM samples: a square wave of this amplitude (in the samples' own range, about silence
// at the middle for 8 bits), so every frame of it can be told apart from silence and from another cue.
std::vector<std::uint8_t> ToneWav(int frames, int amplitude, int rate, int channels, int bits) {
  std::vector<std::uint8_t> wav;
  const int frameBytes = channels * bits / 8;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * frameBytes);
  for (char c : std::string_view("RIFF")) wav.push_back(static_cast<std::uint8_t>(c));
  PutLe(wav, 36 + dataBytes, 4);
  for (char c : std::string_view("WAVEfmt ")) wav.push_back(static_cast<std::uint8_t>(c));
  PutLe(wav, 16, 4);
  PutLe(wav, 1, 2);  // PCM
  PutLe(wav, static_cast<std::uint32_t>(channels), 2);
  PutLe(wav, static_cast<std::uint32_t>(rate), 4);
  PutLe(wav, static_cast<std::uint32_t>(rate * frameBytes), 4);
  PutLe(wav, static_cast<std::uint32_t>(frameBytes), 2);
  PutLe(wav, static_cast<std::uint32_t>(bits), 2);
  for (char c : std::string_view("data")) wav.push_back(static_cast<std::uint8_t>(c));
  PutLe(wav, dataBytes, 4);
  for (int i = 0; i < frames; ++i) {
    const int level = (i / 50) % 2 == 0 ? amplitude : -amplitude;
    for (int channel = 0; channel < channels; ++channel) {
      if (bits == 8) {
        wav.push_back(static_cast<std::uint8_t>(128 + level));
      } else {
        PutLe(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(level)), 2);
      }
    }
  }
  return wav;
}

// A WAV image as the game's cues are made: PCM, 16-bit, stereo, 44100 Hz.
std::vector<std::uint8_t> SquareWav(int frames, std::int16_t amplitude) {
  return ToneWav(frames, amplitude, kRate, 2, 16);
}

// A standard MIDI file of one track: a piano chord held for a quarter of a second at 120 beats per minute.
std::vector<std::uint8_t> ChordMidi() {
  // Each event begins with its delay in ticks. There is no tempo event, so the MIDI default of
  // half a second per beat holds, and 48 of 96 ticks last 0.25 s.
  const std::vector<std::uint8_t> events = {
      0x00, 0xC0, 0x00,        // piano
      0x00, 0x90, 60,   100,   // chord on
      0x00, 0x90, 64,   100,   //
      0x00, 0x90, 67,   100,   //
      0x30, 0x80, 60,   0,     // off after 48 ticks of 96 per beat
      0x00, 0x80, 64,   0,     //
      0x00, 0x80, 67,   0,     //
      0x00, 0xFF, 0x2F, 0x00,  // end of track
  };
  std::vector<std::uint8_t> midi;
  for (char c : std::string_view("MThd")) midi.push_back(static_cast<std::uint8_t>(c));
  // The header's body is 6 bytes: format 0, one track, 96 ticks per beat.
  PutBe(midi, 6, 4);
  PutBe(midi, 0, 2);
  PutBe(midi, 1, 2);
  PutBe(midi, 96, 2);
  for (char c : std::string_view("MTrk")) midi.push_back(static_cast<std::uint8_t>(c));
  // The length is taken from the events, so the track stays valid when they are edited.
  PutBe(midi, static_cast<std::uint32_t>(events.size()), 4);
  midi.insert(midi.end(), events.begin(), events.end());
  return midi;
}

// Opens the sound device on SDL's disk driver, which writes every sample it plays into a file of the test.
struct DiskAudioFixture : ::testing::Test {
  std::string OutputFile() const { return scratch / "out.raw"; }

  // Closes the device and reads back the left channel of everything it played.
  std::vector<std::int16_t> CloseAndReadLeft() {
    // The device must be closed before the file is read, or samples still on their way would be
    // missing.
    audio.reset();
    // A missing file reads as no samples, so the tests fail on their counts and not here.
    const std::vector<std::uint8_t> bytes = media_test::ReadFile(OutputFile()).value_or(std::vector<std::uint8_t>{});
    std::vector<std::int16_t> left;
    // Four bytes make a stereo frame and the first two are the left sample, low byte first. An
    // incomplete frame at the end is dropped.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
      left.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return left;
  }

  // The order of these members matters. The folder must exist before its path is used, and both
  // variables must be set before the device opens. Destruction runs backwards, so the device
  // closes before the variables are restored and the folder is removed.
  ScratchDir scratch;
  ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv file{"SDL_DISKAUDIOFILE", OutputFile()};
  std::unique_ptr<platform::SdlAudio> audio = std::make_unique<platform::SdlAudio>();
};

// Only exact matches count, so a cue that was scaled, resampled or mixed with another sound would
// come up short.
std::size_t CountFrames(const std::vector<std::int16_t>& samples, std::int16_t amplitude) {
  return static_cast<std::size_t>(
      std::ranges::count_if(samples, [&](std::int16_t s) { return s == amplitude || s == -amplitude; }));
}

TEST_F(DiskAudioFixture, ACueFromMemoryPlaysWholeAndANewCueCutsOffTheOnePlaying) {
  ASSERT_TRUE(audio->HasDevice());
  // The two cues differ in amplitude, so each frame in the output shows which cue it came from.
  const std::vector<std::uint8_t> shortCue = SquareWav(kRate / 10, 4000);  // 0.1 s
  const std::vector<std::uint8_t> longCue = SquareWav(kRate / 2, 8000);    // 0.5 s
  {
    // The player lives in its own block so that it is gone before the device it was built on is
    // closed.
    platform::SdlWavPlayer player(*audio);
    player.Play(shortCue);
    // Long enough for the 0.1 s cue to end by itself, so only the long cue is cut off.
    Sleep(250);
    player.Play(longCue);
    Sleep(100);
    player.Play(shortCue);
    Sleep(250);
  }
  const std::vector<std::int16_t> left = CloseAndReadLeft();

  // Two cues of 4410 frames make 8820; one lost or repeated frame fails the test.
  EXPECT_EQ(CountFrames(left, 4000), 2u * kRate / 10) << "both short cues whole, to the frame";
  const std::size_t longFrames = CountFrames(left, 8000);
  EXPECT_GT(longFrames, 0u);
  // The cue was left to play for about 0.1 s of its 0.5 s. The limit of 11025 frames, half its
  // length, leaves room for buffering and late wake-ups.
  EXPECT_LT(longFrames, static_cast<std::size_t>(kRate) / 4) << "the long cue was cut off well before its end";
  // Nothing of the long cue comes after the second short cue started.
  const auto lastLong =
      std::find_if(left.rbegin(), left.rend(), [](std::int16_t s) { return s == 8000 || s == -8000; });
  const auto lastShort =
      std::find_if(left.rbegin(), left.rend(), [](std::int16_t s) { return s == 4000 || s == -4000; });
  // Both distances count back from the end. If n frames end with the short cue's last one, the cue
  // fills the 4410 frames up to there, so the long cue's last frame must lie at least n + 4410
  // from the end.
  EXPECT_LE(std::distance(left.rbegin(), lastShort) + kRate / 10, std::distance(left.rbegin(), lastLong));
}

TEST_F(DiskAudioFixture, ADeviceLeftForLaterOpensOnlyWhenAskedAndOnce) {
  // The fixture has already opened the device and made the file. Both must go, so that a file
  // found later proves a new opening.
  audio.reset();
  std::filesystem::remove(OutputFile());
  audio = std::make_unique<platform::SdlAudio>(std::nullopt, platform::SdlAudio::Opening::Later);
  EXPECT_FALSE(audio->HasDevice());
  EXPECT_FALSE(std::filesystem::exists(OutputFile())) << "nothing opened the device";
  const std::vector<std::uint8_t> cue = SquareWav(kRate / 10, 4000);
  {
    platform::SdlWavPlayer player(*audio);
    player.Play(cue);  // before the device: silence, no failure
    ASSERT_TRUE(audio->Open());
    EXPECT_TRUE(audio->HasDevice());
    EXPECT_EQ(audio->Frequency(), kRate);
    EXPECT_TRUE(audio->Open()) << "a second call keeps the open device";
    player.Play(cue);
    Sleep(250);
  }
  // Exactly 4410 frames: more would mean that the Play before the opening had left something to
  // sound.
  EXPECT_EQ(CountFrames(CloseAndReadLeft(), 4000), static_cast<std::size_t>(kRate) / 10)
      << "only the cue played once the device was open, whole";
}

// The game's cues are 16-bit stereo at the device's rate, but a cue made otherwise is converted to the
// device's format and plays for its own length.
TEST_F(DiskAudioFixture, ACueOfAnotherFormatIsConvertedAndPlaysForItsLength) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> wav;
    std::int16_t level;  // as the device plays it; 0 where resampling blurs the levels
  } cases[] = {
      {"mono", ToneWav(kRate / 10, 4000, kRate, 1, 16), 4000},
      {"8-bit", ToneWav(kRate / 10, 32, kRate, 2, 8), 32 << 8},
      {"half the rate", ToneWav(kRate / 20, 6000, kRate / 2, 2, 16), 0},
  };
  for (const Case& c : cases) {
    audio.reset();
    audio = std::make_unique<platform::SdlAudio>();
    ASSERT_TRUE(audio->HasDevice());
    {
      platform::SdlWavPlayer player(*audio);
      player.Play(c.wav);
      Sleep(250);
    }
    const std::vector<std::int16_t> left = CloseAndReadLeft();
    if (c.level != 0) {
      // The converter may take a frame or two at the edges.
      EXPECT_NEAR(static_cast<double>(CountFrames(left, c.level)), kRate / 10.0, 4.0) << c.what;
      continue;
    }
    const auto first = std::ranges::find_if(left, [](std::int16_t s) { return s != 0; });
    const auto last = std::find_if(left.rbegin(), left.rend(), [](std::int16_t s) { return s != 0; });
    ASSERT_NE(first, left.end()) << c.what;
    const std::ptrdiff_t span = std::distance(first, last.base());
    EXPECT_NEAR(static_cast<double>(span), kRate / 10.0, kRate / 200.0) << c.what << ": a tenth of a second";
  }
}

// The device may open on a thread while the window opens: whatever asks for it meanwhile waits for the
// opening, so the first cue is not lost for want of a device that was only still opening.
TEST_F(DiskAudioFixture, ADeviceOpenedInTheBackgroundServesTheFirstCueWhole) {
  audio.reset();
  std::filesystem::remove(OutputFile());
  audio = std::make_unique<platform::SdlAudio>(platform::SdlAudio::kQuietBeforeRest,
                                               platform::SdlAudio::Opening::InBackground);
  const std::vector<std::uint8_t> cue = SquareWav(kRate / 10, 4000);
  {
    platform::SdlWavPlayer player(*audio);
    player.Play(cue);
    EXPECT_TRUE(audio->HasDevice());
    EXPECT_EQ(audio->Frequency(), kRate);
    Sleep(250);
  }
  EXPECT_EQ(CountFrames(CloseAndReadLeft(), 4000), static_cast<std::size_t>(kRate) / 10);
}

// The page rests its audio by what the device's buffers carried: each buffer is told, with whether a
// cue sounded in it.
TEST_F(DiskAudioFixture, TheMixWatcherHearsEveryBufferAndWhetherACueSoundedInIt) {
  struct Heard {
    std::atomic<int> buffers{0}, cueBuffers{0}, frames{0};
    static void Watch(void* self, int frames, bool cueSounded) {
      auto& heard = *static_cast<Heard*>(self);
      ++heard.buffers;
      heard.frames += frames;
      if (cueSounded) ++heard.cueBuffers;
    }
  } heard;
  ASSERT_TRUE(audio->HasDevice());
  audio->SetMixWatcher(&Heard::Watch, &heard);
  {
    platform::SdlWavPlayer player(*audio);
    player.Play(SquareWav(kRate / 10, 4000));
    Sleep(300);
  }
  audio->SetMixWatcher(nullptr, nullptr);
  const int buffers = heard.buffers;
  Sleep(60);
  EXPECT_EQ(heard.buffers, buffers) << "heard after it was taken away";
  EXPECT_GT(buffers, 5);
  EXPECT_EQ(heard.frames, buffers * 1024);
  EXPECT_EQ(heard.cueBuffers, 5) << "4410 frames fill four buffers of 1024 and part of a fifth";
}

TEST_F(DiskAudioFixture, AMidiFileSoundsThroughFluidSynthAndStopsAtClose) {
  ASSERT_TRUE(audio->HasDevice());
  ASSERT_TRUE(std::filesystem::exists(kSoundFont)) << "the timgm6mb-soundfont package is missing";
  // The blanks show that the quoted path in the open command is taken whole.
  const std::string song = scratch / "a chord with blanks.mid";
  const std::vector<std::uint8_t> midi = ChordMidi();
  media_test::WriteFile(song, midi);
  std::uintmax_t bytesAtClose = 0;
  {
    platform::FluidSequencer sequencer(*audio, {kSoundFont});
    ASSERT_EQ(sequencer.SendCommand("open \"" + song + "\" type sequencer alias song"), 0);
    ASSERT_EQ(sequencer.SendCommand("play song"), 0);
    Sleep(200);  // closed while the chord still sounds
    // The file's size just before the close marks how far the output had come. Divided by 4 it
    // gives the frame where the check for sound ends and the check for silence starts.
    bytesAtClose = std::filesystem::file_size(OutputFile());
    ASSERT_EQ(sequencer.SendCommand("close song"), 0);
    Sleep(150);
  }
  const std::vector<std::int16_t> left = CloseAndReadLeft();

  const auto played =
      left.begin() + static_cast<std::ptrdiff_t>(std::min<std::uintmax_t>(bytesAtClose / 4, left.size()));
  const std::size_t sounding =
      static_cast<std::size_t>(std::count_if(left.begin(), played, [](std::int16_t s) { return std::abs(s) > 300; }));
  // More than 2205 frames, 0.05 s in all, must exceed the threshold of 300, so a stray click is
  // not taken for the chord.
  EXPECT_GT(sounding, static_cast<std::size_t>(kRate) / 20) << "the chord sounds";
  // A couple of buffers may already have been rendered when the piece was closed; after them, silence.
  const auto afterClose = played + std::min<std::ptrdiff_t>(2048, left.end() - played);
  // The allowance of 2048 frames is capped at what was recorded, so the range never starts beyond
  // the end.
  EXPECT_TRUE(std::all_of(afterClose, left.end(), [](std::int16_t s) { return s == 0; }));
  // Without this, an output that ended at the close would pass the silence check with an empty
  // range.
  EXPECT_GT(left.end() - afterClose, kRate / 20) << "the device played on after the close";
}

// The soundfont's block reader hands FluidSynth exactly the file's bytes for small reads within a block,
// reads across blocks and runs larger than one, at every kind of seek, and fails a read or seek past the end.
TEST(SoundFontReads, EveryReadGivesTheFilesOwnBytesAndNothingPastItsEnd) {
  const ScratchDir scratch;
  std::vector<std::uint8_t> bytes(200000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  const std::string path = scratch / "font.sf2";
  media_test::WriteFile(path, bytes);
  const platform::SoundFontReads& reads = platform::BlockSoundFontReads();
  void* file = reads.open(path.c_str());
  ASSERT_NE(file, nullptr);
  struct Step {
    long long offset;
    int origin;
    long long count;
  } steps[] = {{0, SEEK_SET, 12},         {100, SEEK_CUR, 5}, {65530, SEEK_SET, 20},
               {70000, SEEK_SET, 100000}, {-3, SEEK_END, 3},  {-70000, SEEK_CUR, 65536}};
  for (const Step& step : steps) {
    ASSERT_EQ(reads.seek(file, step.offset, step.origin), FLUID_OK);
    const long long at = reads.tell(file);
    std::vector<std::uint8_t> got(static_cast<std::size_t>(step.count));
    ASSERT_EQ(reads.read(got.data(), step.count, file), FLUID_OK) << step.count << " bytes at " << at;
    EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + at)) << step.count << " bytes at " << at;
    EXPECT_EQ(reads.tell(file), at + step.count);
  }
  ASSERT_EQ(reads.seek(file, -2, SEEK_END), FLUID_OK);
  std::uint8_t past[3];
  EXPECT_EQ(reads.read(past, 3, file), FLUID_FAILED) << "a read past the end";
  EXPECT_EQ(reads.seek(file, 1, SEEK_END), FLUID_FAILED);
  EXPECT_EQ(reads.seek(file, -1, SEEK_SET), FLUID_FAILED);
  EXPECT_EQ(reads.close(file), FLUID_OK);
  EXPECT_EQ(reads.open((scratch / "missing.sf2").c_str()), nullptr);
  EXPECT_EQ(reads.open(scratch.Path().c_str()), nullptr) << "a folder is no soundfont";
}

// The device's rest decision on a clock of the test's own, in milliseconds.
TEST(AudioRest, TheDeviceRestsOnceQuietForTheGivenTimeAndTheNextSoundMustWakeIt) {
  // The device may rest after 1000 ms of quiet, counted here from time 0.
  platform::AudioRest rest(1000, 0);
  EXPECT_TRUE(rest.Awake());
  EXPECT_EQ(rest.RestsAt(), 1000) << "a device that never sounded rests too";
  // The arguments are the time now and the cue's length: it ends at 200 + 300 = 500, and 1000 ms
  // of quiet bring the rest to 1500. The answer tells whether the device has to be woken.
  EXPECT_FALSE(rest.CueStarts(200, 300)) << "awake: nothing to wake";
  EXPECT_EQ(rest.RestsAt(), 1500) << "quiet counts from the cue's end";
  EXPECT_FALSE(rest.RestIfDue(1499));
  // The due moment itself counts: 1499 is too early, 1500 is enough.
  EXPECT_TRUE(rest.RestIfDue(1500));
  EXPECT_FALSE(rest.Awake());
  EXPECT_EQ(rest.RestsAt(), std::nullopt);
  EXPECT_FALSE(rest.RestIfDue(99999)) << "a resting device rests only once";
  EXPECT_TRUE(rest.CueStarts(5000, 100)) << "the next cue wakes it before it plays";
  EXPECT_TRUE(rest.Awake());
  // 5000 + 100 + 1000.
  EXPECT_EQ(rest.RestsAt(), 6100);
  // A new cue cuts off the long one before it: the quiet counts from the short one's end.
  EXPECT_FALSE(rest.CueStarts(5050, 4000));
  EXPECT_FALSE(rest.CueStarts(5100, 50));
  // 5100 + 50 + 1000. Had the long cue still counted, the answer would be 5050 + 4000 + 1000 =
  // 10050.
  EXPECT_EQ(rest.RestsAt(), 6150);
}

TEST(AudioRest, MusicHoldsTheDeviceAwakeFromItsStartToItsStop) {
  platform::AudioRest rest(1000, 0);
  ASSERT_TRUE(rest.RestIfDue(1000));
  EXPECT_TRUE(rest.MusicStarts(3000)) << "the music wakes a resting device";
  // No rest time is given while music plays, just as when the device already rests; Awake tells
  // the two apart.
  EXPECT_EQ(rest.RestsAt(), std::nullopt);
  EXPECT_FALSE(rest.RestIfDue(500000)) << "no rest while the music plays, however long";
  EXPECT_FALSE(rest.CueStarts(8000, 2500));
  rest.MusicStops(9000);
  // The cue ends at 8000 + 2500 = 10500, after the music's stop at 9000, so the quiet starts at
  // the later of the two.
  EXPECT_EQ(rest.RestsAt(), 11500) << "the cue still sounding when the music stopped counts";
  rest.MusicStops(12000);
  // Had the second stop counted, the rest would have moved to 13000.
  EXPECT_EQ(rest.RestsAt(), 11500) << "a second stop changes nothing";
  EXPECT_FALSE(rest.MusicStarts(11000));
  rest.MusicStops(11200);
  // This time the music's stop at 11200 is later than the cue's end at 10500, so it decides.
  EXPECT_EQ(rest.RestsAt(), 12200);
}

// A device left without a sound closes; the next cue or piece opens it again and starts at its first
// sample. The disk driver starts its file afresh at each opening, so the file holds what came after it.
TEST_F(DiskAudioFixture, AfterARestACueAndAPieceStartWholeOutOfSilence) {
  using namespace std::chrono_literals;
  // The old device must be closed first. Assigning straight away would build the new one while the
  // old one still had the same file open.
  audio.reset();
  audio = std::make_unique<platform::SdlAudio>(100ms);
  ASSERT_TRUE(audio->HasDevice());
  // Polls for up to 2 s instead of sleeping for a fixed time, since the moment of rest depends on
  // the machine. It answers whether the device came to rest.
  const auto rests = [&] {
    for (int i = 0; i < 100 && audio->Awake(); ++i) Sleep(20);
    return !audio->Awake();
  };
  const std::vector<std::uint8_t> cue = SquareWav(kRate / 10, 8000);
  {
    platform::SdlWavPlayer player(*audio);
    player.Play(SquareWav(kRate / 10, 4000));
    Sleep(50);
    // Checked about halfway through the 0.1 s cue.
    EXPECT_TRUE(audio->Awake()) << "no rest while the cue sounds";
    ASSERT_TRUE(rests()) << "the device never rested";
    player.Play(cue);
    EXPECT_TRUE(audio->Awake());
    Sleep(300);
  }
  std::vector<std::int16_t> left = CloseAndReadLeft();
  EXPECT_EQ(CountFrames(left, 8000), static_cast<std::size_t>(kRate) / 10) << "the cue after the rest, whole";
  EXPECT_EQ(CountFrames(left, 4000), 0u) << "the file began again at the waking";
  const auto first = std::ranges::find_if(left, [](std::int16_t s) { return s != 0; });
  ASSERT_NE(first, left.end());
  // The square wave starts with its positive half, so the first sample is +8000. Another value
  // would mean a lost beginning or a remnant of the earlier cue.
  EXPECT_EQ(*first, 8000) << "the cue's first sample comes first, out of silence";

  // Reading the output closed the device, so the music part starts with a new one and a fresh
  // file.
  audio = std::make_unique<platform::SdlAudio>(100ms);
  const std::string song = scratch / "chord.mid";
  media_test::WriteFile(song, ChordMidi());
  {
    platform::FluidSequencer sequencer(*audio, {kSoundFont});
    // The piece must meet a resting device, or the checks on waking would prove nothing.
    ASSERT_TRUE(rests());
    ASSERT_EQ(sequencer.SendCommand("open \"" + song + "\" type sequencer alias song"), 0);
    EXPECT_FALSE(audio->Awake()) << "opening a piece makes no sound";
    ASSERT_EQ(sequencer.SendCommand("play song"), 0);
    EXPECT_TRUE(audio->Awake());
    // This outlasts the quarter-second chord and the 100 ms of quiet together, so it is the piece
    // not yet closed, not its notes, that keeps the device awake.
    Sleep(400);
    EXPECT_TRUE(audio->Awake()) << "the music holds the device awake";
    ASSERT_EQ(sequencer.SendCommand("close song"), 0);
    EXPECT_TRUE(rests()) << "the device rests again once the music stopped";
  }
  left = CloseAndReadLeft();
  const auto onset = std::ranges::find_if(left, [](std::int16_t s) { return std::abs(s) > 300; });
  ASSERT_NE(onset, left.end()) << "the chord sounds";
  // 2048 frames are about 46 ms. A later onset would mean that the piece had run on before the
  // device could be heard.
  EXPECT_LT(onset - left.begin(), 2 * 1024) << "the chord starts within the first two buffers after waking";
}

// The sequencer's answers, on the silent dummy driver.
struct SequencerErrors : ::testing::Test {
  ScratchDir scratch;
  // Set before a test body makes its device, so no real sound hardware is needed.
  ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
};

// The path goes in as it is, without escaping, so a quotation mark in it reaches the sequencer
// unchanged.
std::string OpenCommand(const std::string& path) { return "open \"" + path + "\" type sequencer alias song"; }

// The process's address space in use now, in bytes, as its limit counts it.
std::size_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoul(line.substr(7)) << 10;
  }
  return 0;
}

TEST_F(SequencerErrors, EachCommandIsAnsweredWithZeroOrItsErrorNumber) {
  using Seq = platform::FluidSequencer;
  const std::string good = scratch / "good.mid";
  const std::string quoted = scratch / "we\"ird.mid";
  media_test::WriteFile(good, ChordMidi());
  media_test::WriteFile(quoted, ChordMidi());
  media_test::WriteFile(scratch / "text.mid", media_test::Bytes("not a MIDI file at all"));
  // A folder with a MIDI file's name: the path exists but cannot be read as a file.
  std::filesystem::create_directory(scratch / "folder.mid");

  platform::SdlAudio audio;
  ASSERT_TRUE(audio.HasDevice());
  Seq sequencer(audio, {kSoundFont});
  // The rows run in order on one sequencer, so each depends on the state left by those before it.
  // The failed opens must leave nothing open, or the quoted file could not open with 0. That piece
  // then makes the next open fail, may be played twice, and after its close another can be opened.
  // In the row with a lone quotation mark, the same mark would have to both open and close the
  // path.
  struct Case {
    std::string command;
    int answer;
  } cases[] = {
      {"play song", Seq::kNotOpen},
      {"close song", Seq::kNotOpen},
      {"", Seq::kUnknownCommand},
      {"stop song", Seq::kUnknownCommand},
      {"PLAY SONG", Seq::kUnknownCommand},
      {"open song", Seq::kUnknownCommand},
      {"open \" type sequencer alias song", Seq::kUnknownCommand},
      {"open \"" + good + "\" type sequencer alias other", Seq::kUnknownCommand},
      {OpenCommand(good) + " ", Seq::kUnknownCommand},
      {OpenCommand(scratch / "absent.mid"), Seq::kUnreadableFile},
      {OpenCommand(scratch / "folder.mid"), Seq::kUnreadableFile},
      {OpenCommand(""), Seq::kUnreadableFile},
      {OpenCommand(scratch / "text.mid"), Seq::kNotMidiFile},
      // A quotation mark in the path cannot end the path early: the whole text is the path.
      {OpenCommand(good + "\" type sequencer alias song"), Seq::kUnreadableFile},
      {OpenCommand(quoted), 0},
      {OpenCommand(good), Seq::kAlreadyOpen},
      {"play song", 0},
      {"play song", 0},
      {"close song", 0},
      {"close song", Seq::kNotOpen},
      {OpenCommand(good), 0},
      {"close song", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(sequencer.SendCommand(c.command), c.answer) << c.command;
}

TEST_F(SequencerErrors, WithoutASoundFontEveryOpenFailsAndTheGameGoesOn) {
  const std::string song = scratch / "good.mid";
  media_test::WriteFile(song, ChordMidi());
  media_test::WriteFile(scratch / "fake.sf2", media_test::Bytes("RIFF....sfbk but nothing else"));
  platform::SdlAudio audio;
  ASSERT_TRUE(audio.HasDevice());
  // Three candidates that cannot serve: a missing file, one with nothing usable in it, and a
  // folder.
  platform::FluidSequencer sequencer(audio, {scratch / "absent.sf2", scratch / "fake.sf2", scratch.Path()});
  EXPECT_EQ(sequencer.SendCommand(OpenCommand(song)), platform::FluidSequencer::kNoSoundFont);
  // The failed open left no piece behind, so there is nothing to play.
  EXPECT_EQ(sequencer.SendCommand("play song"), platform::FluidSequencer::kNotOpen);
}

// Memory running short as the synthesizer is made, under address-space limits from far too little to
// plenty above what the process has: the synthesizer is made and the piece plays, or it is not made and
// "open" says there is no soundfont, so the game plays on silently. FluidSynth does not check all of its
// allocations, so nothing may crash on the way. Each limit is tried in a fresh process of its own.
TEST_F(SequencerErrors, ShortOfMemoryTheSynthesizerIsNotMadeAndNothingCrashes) {
#if defined(BRIMMOCK_SANITIZE) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limits allow";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string song = scratch / "good.mid";
  media_test::WriteFile(song, ChordMidi());
  // Too little memory for the sound device is silence too, as is a synthesizer refused for want of it.
  constexpr int kNoDevice = 10, kRefused = 11, kPlayed = 12;
  int silent = 0, played = 0;
  std::string outcomes;
  // Closely spaced where a crash was seen before the synthesizer checked its memory, then ample room.
  for (const int megabytes : {6, 18, 30, 42, 54, 66, 78, 90, 102, 114, 126, 138, 150, 250, 400}) {
    const auto ended = [&](int status) {
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      outcomes += " " + std::to_string(megabytes) + ":" + std::to_string(WIFEXITED(status) ? code : -WTERMSIG(status));
      if (code == kRefused) ++silent;
      if (code == kPlayed) ++played;
      return code == kNoDevice || code == kRefused || code == kPlayed;
    };
    EXPECT_EXIT(
        {
          rlimit limit{};
          limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(AddressSpaceInUse() + (megabytes << 20));
          setrlimit(RLIMIT_AS, &limit);
          platform::SdlAudio audio;
          if (!audio.HasDevice()) std::_Exit(kNoDevice);
          // Made on a thread of its own, as the game makes it, with the allocator's heap of that thread.
          platform::BackgroundSequencer sequencer(
              [&] { return std::make_unique<platform::FluidSequencer>(audio, std::vector<std::string>{kSoundFont}); });
          sequencer.WaitUntilReady();
          const int opened = sequencer.SendCommand(OpenCommand(song));
          if (opened == platform::FluidSequencer::kNoSoundFont) std::_Exit(kRefused);
          if (opened != 0 || sequencer.SendCommand("play song") != 0) std::_Exit(3);
          // The piece's instrument is read from the soundfont as it starts.
          Sleep(50);
          std::_Exit(sequencer.SendCommand("close song") == 0 ? kPlayed : 4);
        },
        ended, "")
        << megabytes << " MB above what the process has";
  }
  EXPECT_GT(silent, 0) << "no limit was tight enough to refuse the synthesizer:" << outcomes;
  EXPECT_GT(played, 0) << "no limit left room for the synthesizer:" << outcomes;
}

TEST_F(SequencerErrors, ThePlayersSoundFontsComeFirst) {
  const ScopedEnv named("SDL_SOUNDFONTS", "/a.sf2:/b.sf2;;/c.sf2");
  const std::vector<std::string> fonts = platform::FluidSequencer::DefaultSoundFonts();
  // This must stop the test when it fails, because the next check reads four entries.
  ASSERT_GE(fonts.size(), 4u);
  // Both ":" and ";" part the names, and the empty name between the two semicolons is dropped. The
  // system's font follows the player's three.
  EXPECT_EQ(std::vector<std::string>(fonts.begin(), fonts.begin() + 4),
            (std::vector<std::string>{"/a.sf2", "/b.sf2", "/c.sf2", kSoundFont}));
}

TEST_F(SequencerErrors, WithoutASoundDeviceEverythingIsSilentAndAnswered) {
  // Replaces the fixture's dummy driver for this test. The inner scope ends first, so each
  // variable value is restored in turn.
  const ScopedEnv bogus("SDL_AUDIODRIVER", "no-such-driver");
  const std::string song = scratch / "good.mid";
  media_test::WriteFile(song, ChordMidi());
  platform::SdlAudio audio;
  EXPECT_FALSE(audio.HasDevice());
  platform::SdlWavPlayer player(audio);
  // Must return quietly although there is no device.
  player.Play(SquareWav(100, 1000));
  platform::FluidSequencer sequencer(audio, {kSoundFont});
  // The song and the sound font are both good here, so the missing device alone explains the
  // answer.
  EXPECT_EQ(sequencer.SendCommand(OpenCommand(song)), platform::FluidSequencer::kNoAudioDevice);
  EXPECT_EQ(sequencer.SendCommand("play song"), platform::FluidSequencer::kNotOpen);
  EXPECT_EQ(sequencer.SendCommand("close song"), platform::FluidSequencer::kNotOpen);
}

}  // namespace

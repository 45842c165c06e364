// The built-in tunes, sound cues and instructions document, read back through the resource store and
// checked against the resource table with a MIDI and WAV reader of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/resource_store.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

// Reads big-endian numbers, variable-length quantities and tags, throwing at the end of the data so a
// truncated file fails the test instead of reading past it.
class Reader {
 public:
  explicit Reader(Bytes data) : data_(data) {}
  bool AtEnd() const { return pos_ == data_.size(); }
  std::size_t Pos() const { return pos_; }
  std::uint8_t Byte() {
    if (pos_ >= data_.size()) throw std::runtime_error("unexpected end of data at byte " + std::to_string(pos_));
    return data_[pos_++];
  }
  std::uint8_t Peek() const {
    if (pos_ >= data_.size()) throw std::runtime_error("unexpected end of data");
    return data_[pos_];
  }
  std::uint32_t BigEndian(int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | Byte();
    return value;
  }
  std::uint32_t LittleEndian(int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return value;
  }
  std::uint32_t VariableLength() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t b = Byte();
      value = (value << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return value;
    }
    throw std::runtime_error("variable-length number longer than 4 bytes");
  }
  std::string Tag() {
    std::string tag;
    for (int i = 0; i < 4; ++i) tag += static_cast<char>(Byte());
    return tag;
  }
  Bytes Take(std::size_t count) {
    if (count > data_.size() - pos_) throw std::runtime_error("a chunk runs past the end of the data");
    Bytes part = data_.subspan(pos_, count);
    pos_ += count;
    return part;
  }

 private:
  Bytes data_;
  std::size_t pos_ = 0;
};

struct MidiSummary {
  int format = -1;
  int tracks = 0;
  int division = 0;
  std::vector<std::uint32_t> tempos;  // microseconds per quarter note, one entry per tempo event
  std::uint32_t firstTempoTick = 0;
  std::vector<std::pair<int, int>> metres;  // numerator, denominator
  std::uint32_t lastTick = 0;               // the latest event of any track, end of track included
  std::uint32_t lastNoteOff = 0;            // where the last note of any track is released
  int notes = 0;
  int drumNotes = 0;
};

// Walks every event of every track: delta times, running status, meta and system-exclusive events.
MidiSummary ParseMidi(Bytes data) {
  Reader file(data);
  MidiSummary midi;
  if (file.Tag() != "MThd" || file.BigEndian(4) != 6) throw std::runtime_error("no MThd header of 6 bytes");
  midi.format = static_cast<int>(file.BigEndian(2));
  const std::uint32_t declaredTracks = file.BigEndian(2);
  midi.division = static_cast<int>(file.BigEndian(2));
  while (!file.AtEnd()) {
    const std::string tag = file.Tag();
    Reader track(file.Take(file.BigEndian(4)));
    if (tag != "MTrk") continue;  // unknown chunks are skipped, as readers must
    ++midi.tracks;
    std::uint32_t tick = 0;
    std::uint8_t status = 0;
    bool ended = false;
    while (!track.AtEnd()) {
      if (ended) throw std::runtime_error("events after the end of track " + std::to_string(midi.tracks));
      tick += track.VariableLength();
      midi.lastTick = std::max(midi.lastTick, tick);
      if (track.Peek() & 0x80) {
        status = track.Byte();
      } else if (status == 0 || status >= 0xF0) {
        throw std::runtime_error("running status without a channel message before it");
      }
      if (status == 0xFF) {
        const std::uint8_t type = track.Byte();
        Bytes payload = track.Take(track.VariableLength());
        if (type == 0x51) {
          if (payload.size() != 3) throw std::runtime_error("tempo event of the wrong size");
          if (midi.tempos.empty()) midi.firstTempoTick = tick;
          midi.tempos.push_back((payload[0] << 16) | (payload[1] << 8) | payload[2]);
        } else if (type == 0x58) {
          if (payload.size() != 4) throw std::runtime_error("time signature of the wrong size");
          midi.metres.emplace_back(payload[0], 1 << payload[1]);
        } else if (type == 0x2F) {
          ended = true;
        }
        status = 0;  // meta events cancel running status
      } else if (status == 0xF0 || status == 0xF7) {
        track.Take(track.VariableLength());
        status = 0;
      } else if (status >= 0xF0) {
        throw std::runtime_error("system message inside a track");
      } else {
        const int kind = status & 0xF0;
        const std::uint8_t first = track.Byte();
        const std::uint8_t second = (kind == 0xC0 || kind == 0xD0) ? 0 : track.Byte();
        if ((first | second) & 0x80) throw std::runtime_error("data byte with the top bit set");
        if (kind == 0x90 && second > 0) {
          ++midi.notes;
          if ((status & 0x0F) == 9) ++midi.drumNotes;
        } else if (kind == 0x80 || kind == 0x90) {
          midi.lastNoteOff = std::max(midi.lastNoteOff, tick);
        }
      }
    }
    if (!ended) throw std::runtime_error("track " + std::to_string(midi.tracks) + " has no end-of-track event");
  }
  if (static_cast<std::uint32_t>(midi.tracks) != declaredTracks) {
    throw std::runtime_error("the header counts a different number of tracks");
  }
  return midi;
}

struct Tune {
  std::int16_t number;
  double bpm;
  double bpmTolerance;  // "about 108" leaves room to choose a tempo that makes the length land
  int beatsPerBar;
  double seconds;
};

// The tunes of the resource table: tempo, metre and length.
const Tune kTunes[] = {
    {2, 112, 0.01, 4, 60.000}, {3, 100, 0.01, 4, 60.059}, {4, 108, 0.5, 4, 60.009},  {5, 112, 0.01, 4, 60.706},
    {6, 116, 0.5, 4, 60.051},  {7, 100, 0.01, 4, 60.013}, {8, 102, 0.01, 3, 60.000}, {9, 128, 0.01, 4, 60.078},
};

void PrintTo(const Tune& tune, std::ostream* out) {
  *out << "CUSTOM " << tune.number << ", " << tune.bpm << " bpm, " << tune.beatsPerBar << "/4, " << tune.seconds
       << " s";
}

class TuneTest : public ::testing::TestWithParam<Tune> {};

TEST_P(TuneTest, IsAFormatOneFileWithOneTempoTheMetreAndTheLengthOfTheTable) {
  const Tune& tune = GetParam();
  const Bytes bytes = platform::EmbeddedResourceStore().Read("CUSTOM", tune.number);
  ASSERT_FALSE(bytes.empty());
  MidiSummary midi;
  ASSERT_NO_THROW(midi = ParseMidi(bytes));

  EXPECT_EQ(midi.format, 1);
  EXPECT_EQ(midi.division, 192);
  EXPECT_GE(midi.tracks, 2);
  ASSERT_EQ(midi.tempos.size(), 1u) << "exactly one tempo event";
  EXPECT_EQ(midi.firstTempoTick, 0u);
  EXPECT_NEAR(60e6 / midi.tempos[0], tune.bpm, tune.bpmTolerance);
  ASSERT_EQ(midi.metres.size(), 1u);
  EXPECT_EQ(midi.metres[0], std::make_pair(tune.beatsPerBar, 4));

  // The table gives lengths to the millisecond; a tick of these tempos is about 3 ms.
  const double tickSeconds = midi.tempos[0] / 1e6 / midi.division;
  const double seconds = midi.lastTick * tickSeconds;
  EXPECT_NEAR(seconds, tune.seconds, 0.0005 + tickSeconds / 2);
  EXPECT_GE(seconds, 59.9995) << "the music restarts every 60 s, so no tune may stop short of it";
  EXPECT_LE(seconds, 60.7065);

  // The game starts the tune again every 60 s: the music plays up to that moment, so the restart sounds
  // like the piece going round, and lets go of every note before it, so nothing is cut off mid-note.
  const double lastRelease = midi.lastNoteOff * tickSeconds;
  EXPECT_GE(lastRelease, 59.5) << "the tune falls silent before the restart";
  EXPECT_LE(lastRelease, 60.0 + tickSeconds) << "a note still sounds at the restart";

  EXPECT_GT(midi.notes, 100);
  EXPECT_GT(midi.drumNotes, 0) << "drums play on channel 10";
}

INSTANTIATE_TEST_SUITE_P(Resources, TuneTest, ::testing::ValuesIn(kTunes),
                         [](const auto& info) { return "Custom" + std::to_string(info.param.number); });

struct Cue {
  std::int16_t number;
  std::size_t bytes;
  double seconds;
};

const Cue kCues[] = {
    {10, 74204, 0.420}, {11, 109728, 0.622}, {12, 11428, 0.065}, {13, 30592, 0.173}, {15, 28268, 0.160}};

void PrintTo(const Cue& cue, std::ostream* out) {
  *out << "CUSTOM " << cue.number << ", " << cue.bytes << " bytes, " << cue.seconds << " s";
}

class CueTest : public ::testing::TestWithParam<Cue> {};

TEST_P(CueTest, IsAPlainStereoSixteenBitWavOfTheTableSize) {
  const Cue& cue = GetParam();
  const Bytes bytes = platform::EmbeddedResourceStore().Read("CUSTOM", cue.number);
  ASSERT_EQ(bytes.size(), cue.bytes);
  Reader wav(bytes);
  EXPECT_EQ(wav.Tag(), "RIFF");
  EXPECT_EQ(wav.LittleEndian(4), cue.bytes - 8);
  EXPECT_EQ(wav.Tag(), "WAVE");
  EXPECT_EQ(wav.Tag(), "fmt ");
  EXPECT_EQ(wav.LittleEndian(4), 16u) << "a plain PCM format chunk";
  EXPECT_EQ(wav.LittleEndian(2), 1u) << "PCM";
  EXPECT_EQ(wav.LittleEndian(2), 2u) << "channels";
  EXPECT_EQ(wav.LittleEndian(4), 44100u) << "sample rate";
  EXPECT_EQ(wav.LittleEndian(4), 44100u * 4) << "bytes per second";
  EXPECT_EQ(wav.LittleEndian(2), 4u) << "bytes per frame";
  EXPECT_EQ(wav.LittleEndian(2), 16u) << "bits per sample";
  EXPECT_EQ(wav.Tag(), "data");
  const std::uint32_t dataBytes = wav.LittleEndian(4);
  EXPECT_EQ(wav.Pos(), 44u);
  EXPECT_EQ(dataBytes, cue.bytes - 44) << "the samples fill the rest of the file";
  EXPECT_NEAR(dataBytes / (44100.0 * 4), cue.seconds, 0.0005);

  // Not silent, and quiet at both ends so that starting or cutting off a cue does not click.
  int loudest = 0;
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
    loudest = std::max(loudest, std::abs(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8))));
  }
  EXPECT_GT(loudest, 8000);
  EXPECT_EQ(bytes[44] | (bytes[45] << 8), 0) << "first sample";
  EXPECT_EQ(bytes[bytes.size() - 2] | (bytes[bytes.size() - 1] << 8), 0) << "last sample";
}

INSTANTIATE_TEST_SUITE_P(Resources, CueTest, ::testing::ValuesIn(kCues),
                         [](const auto& info) { return "Custom" + std::to_string(info.param.number); });

TEST(ResourcesTest, InstructionsArePlainAsciiLinesEndedByCrLfWithOneZeroByteAtTheEnd) {
  const Bytes bytes = platform::EmbeddedResourceStore().Read("CUSTOM", 14);
  ASSERT_EQ(bytes.size(), 9348u);
  EXPECT_EQ(bytes.back(), 0) << "a zero byte after the last line";
  const Bytes text = bytes.first(bytes.size() - 1);
  int lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t c = text[i];
    ASSERT_TRUE((c >= 0x20 && c <= 0x7E) || c == '\r' || c == '\n') << "byte " << i << " is " << int{c};
    if (c == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "a CR without its LF at byte " << i;
    }
    if (c == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare LF at byte " << i;
      ++lines;
    }
  }
  EXPECT_EQ(text.last(2)[0], '\r') << "the last line is ended too";
  EXPECT_EQ(lines, 199);
}

TEST(ResourcesTest, OnlyTheCustomNumbersTwoToFifteenExist) {
  const platform::EmbeddedResourceStore store;
  EXPECT_TRUE(store.Read("CUSTOM", 1).empty());
  EXPECT_TRUE(store.Read("CUSTOM", 16).empty());
  EXPECT_TRUE(store.Read("RCDATA", 2).empty());
  for (std::int16_t number = 2; number <= 15; ++number) {
    EXPECT_FALSE(store.Read("CUSTOM", number).empty()) << "resource " << number;
  }
}

}  // namespace

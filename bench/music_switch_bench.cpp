// Cost of one music switch on the window's thread (close, delete and write the music file, open, play)
// with the real FluidSynth sequencer, and the process's memory over 1000 switches; each against a
// baseline measured in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "forms/timer.h"
#include "forms/widget.h"
#include "media/music.h"
#include "platform/linux/fluid_sequencer.h"
#include "platform/sdl/audio.h"
#include "platform/temp_files.h"
#include "support/table.h"
#include "testkit/scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

void PutBe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutVariable(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::vector<std::uint8_t> groups{static_cast<std::uint8_t>(value & 0x7F)};
  while ((value >>= 7) != 0) groups.push_back(static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
  out.insert(out.end(), groups.rbegin(), groups.rend());
}

// A 60-second piece the size of the game's (about 13 KB): four voices of eighth notes at 112 beats per
// minute, 192 ticks per quarter note, the notes varying with the track number.
std::vector<std::uint8_t> Piece(int track) {
  std::vector<std::uint8_t> events;
  PutVariable(events, 0);
  events.insert(events.end(), {0xFF, 0x51, 0x03});
  PutBe(events, 60000000 / 112, 3);
  const int programs[] = {0, 33, 48, 73};
  for (int voice = 0; voice < 4; ++voice) {
    PutVariable(events, 0);
    events.insert(events.end(), {static_cast<std::uint8_t>(0xC0 | voice), static_cast<std::uint8_t>(programs[voice])});
  }
  const int eighths = 112 * 2;
  for (int step = 0; step < eighths; ++step) {
    for (int voice = 0; voice < 4; ++voice) {
      const auto note = static_cast<std::uint8_t>(48 + voice * 7 + (step * (track + voice) + voice) % 12);
      PutVariable(events, 0);
      events.insert(events.end(), {static_cast<std::uint8_t>(0x90 | voice), note, 90});
    }
    for (int voice = 0; voice < 4; ++voice) {
      const auto note = static_cast<std::uint8_t>(48 + voice * 7 + (step * (track + voice) + voice) % 12);
      PutVariable(events, voice == 0 ? 96 : 0);
      events.insert(events.end(), {static_cast<std::uint8_t>(0x80 | voice), note, 0});
    }
  }
  PutVariable(events, 0);
  events.insert(events.end(), {0xFF, 0x2F, 0x00});

  std::vector<std::uint8_t> midi{'M', 'T', 'h', 'd'};
  PutBe(midi, 6, 4);
  PutBe(midi, 0, 2);
  PutBe(midi, 1, 2);
  PutBe(midi, 192, 2);
  midi.insert(midi.end(), {'M', 'T', 'r', 'k'});
  PutBe(midi, static_cast<std::uint32_t>(events.size()), 4);
  midi.insert(midi.end(), events.begin(), events.end());
  return midi;
}

class Pieces : public platform::ResourceStore {
 public:
  Pieces() {
    for (std::int16_t track = 2; track <= 9; ++track) pieces_[track] = Piece(track);
  }
  std::span<const std::uint8_t> Read(std::string_view type, std::int16_t number) const override {
    const auto found = pieces_.find(number);
    if (type != "CUSTOM" || found == pieces_.end()) return {};
    return found->second;
  }
  std::size_t Size(std::int16_t track) const { return pieces_.at(track).size(); }

 private:
  std::map<std::int16_t, std::vector<std::uint8_t>> pieces_;
};

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

struct Figures {
  double median, p95, max;
};

// Runs the step count times; each step times its own work in milliseconds.
template <typename Step>
Figures Measure(int count, Step step) {
  std::vector<double> ms;
  for (int i = 0; i < count; ++i) ms.push_back(step(i));
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back()};
}

}  // namespace

int main() {
  // The dummy driver renders in real time like a sound card; set SDL_AUDIODRIVER to measure another.
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  constexpr int kSwitches = 1000;
  constexpr int kGapMs = 30;

  // The music file goes to a folder of this run's own.
  const testkit::PrivateTemp temp("brimmock-bench-");

  Pieces pieces;
  platform::TempFiles files(pieces);
  files.TempDir = files.FindTempDir();
  forms::Timer restartTimer("Timer3");
  const bool musicEnabled = true;

  const auto audioStart = Clock::now();
  platform::SdlAudio audio;
  platform::FluidSequencer sequencer(audio);
  const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - audioStart).count();
  if (!audio.HasDevice()) {
    std::printf("no sound device: nothing to measure\n");
    return 1;
  }
  media::Music music(
      restartTimer, [&] { return musicEnabled; }, sequencer, files);
  const std::string musicFile = files.TempDir + "bmk_midi.tmp";
  auto track = [](int i) { return static_cast<std::int16_t>(2 + i % 8); };

  // Baseline: the file work of a switch alone, delete and write, with no sequencer.
  const Figures write = Measure(kSwitches, [&](int i) {
    const auto start = Clock::now();
    if (files.FileExists(musicFile)) files.DeleteFile(musicFile);
    files.WriteResourceFile(musicFile, track(i));
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  });

  const long rssBefore = ResidentKilobytes();
  // Between switches the sound device plays on for a buffer or two, so every piece is really loaded
  // and started by the synthesizer, as when the player moves from screen to screen.
  const Figures sw = Measure(kSwitches, [&](int i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(kGapMs));
    const auto start = Clock::now();
    music.SelectMusic(engine::MusicTrack{track(i)});
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  });
  const long rssAfter = ResidentKilobytes();
  const bool playing = music.MusicOpen;
  music.SelectMusic(engine::MusicTrack::Silence);

  std::printf("pieces: %zu to %zu bytes; audio and soundfont opened once in %.1f ms\n", pieces.Size(8), pieces.Size(6),
              startMs);
  std::printf("write the music file alone (baseline): median %.3f ms, p95 %.3f ms, max %.3f ms\n", write.median,
              write.p95, write.max);
  std::printf("music switch (close, write, open, play): median %.3f ms, p95 %.3f ms, max %.3f ms%s\n", sw.median,
              sw.p95, sw.max, playing ? "" : "  [the sequencer did NOT play]");
  std::printf("ratio switch / write: median %.2f, p95 %.2f\n", sw.median / write.median, sw.p95 / write.p95);
  std::printf("VmRSS before the first switch %ld kB, after %d switches %ld kB: ratio %.3f (%+ld kB)\n", rssBefore,
              kSwitches, rssAfter, static_cast<double>(rssAfter) / static_cast<double>(rssBefore),
              rssAfter - rssBefore);
  bench::TableRow("one music switch (median)", sw.median, "writing the music file alone", write.median, "ms", 3);
  bench::TableRow("one music switch (p95)", sw.p95, "writing the music file alone", write.p95, "ms", 3);
  bench::TableRow("VmRSS after 1000 music switches", rssAfter / 1024.0, "VmRSS before the first switch",
                  rssBefore / 1024.0, "MB");
  files.RemovePrivateDirs();
  return playing ? 0 : 1;
}

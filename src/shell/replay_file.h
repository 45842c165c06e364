// The replay file: a header naming its format and the game that wrote it, the run's random seed, then one
// line for each input and timer tick the event loop ran, in the order it ran them. docs/replays.md
// describes the format; this reads it, refusing a damaged or crafted file with the line that is wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "forms/event_loop.h"

namespace shell {

// The format this game writes and plays; a replay of any other is refused.
inline constexpr int ReplayFormat = 1;
// Longer lines and larger files are refused before they are read on: no recorded line comes near the
// first, and the second holds hours of play.
inline constexpr std::size_t MaxReplayLineBytes = 200;
inline constexpr std::size_t MaxReplayBytes = std::size_t{64} << 20;

// The game's version, as a replay's header names it.
const char* GameVersion();

// The first lines of a replay file, up to and with the seed, and one event's line; each ends with "\n".
std::string ReplayHeaderLines(float seed);
std::string ReplayEventLine(const forms::Dispatch& dispatch, std::int64_t sinceStartMs);

// What was wrong with a replay, and on which line (counted from 1; 0 for the file as a whole).
struct ReplayError {
  std::size_t line = 0;
  std::string message;
};
// A file's name as a line of plain text shows it: control characters become "?".
std::string PrintableName(const std::string& file);
// "brimmock: FILE:LINE: MESSAGE" ("brimmock: FILE: MESSAGE" for the whole file), on one line whatever the
// file's name holds.
std::string DescribeReplayError(const std::string& file, const ReplayError& error);

// Reads a replay from a stream, line by line, never holding more than one line.
class ReplayReader {
 public:
  // Reads at most `maxBytes`: a larger file is refused at the line that goes past.
  explicit ReplayReader(std::istream& in, std::size_t maxBytes = MaxReplayBytes) : in_(in), maxBytes_(maxBytes) {}

  // Reads the header; false with Error() set when it is not a replay this game plays.
  bool ReadHeader();
  const std::string& RecordedBy() const { return recordedBy_; }
  float Seed() const { return seed_; }

  // The next event with its time since the start; nothing at the end of the file or at an error.
  std::optional<forms::Dispatch> Next();
  // The line of the event Next gave last.
  std::size_t Line() const { return line_; }
  const std::optional<ReplayError>& Error() const { return error_; }

 private:
  // The next line without its line end; nothing at the end of the file or at an error.
  std::optional<std::string> ReadLine();
  void Fail(std::string message);
  // The file ended where a header line was due.
  void EndedBefore(const std::string& what);

  std::istream& in_;
  std::size_t maxBytes_;
  std::size_t line_ = 0;
  std::size_t bytes_ = 0;
  std::optional<ReplayError> error_;
  std::string recordedBy_;
  float seed_ = 0;
  std::int64_t lastMs_ = 0;
};

// Reads a whole replay to its end: nothing when every line is right, else the first error.
std::optional<ReplayError> CheckReplay(std::istream& in, std::size_t maxBytes = MaxReplayBytes);

}  // namespace shell

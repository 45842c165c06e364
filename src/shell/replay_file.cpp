// Writing and reading replay files, strictly: a line that is not exactly as the game writes it is refused.
#include "shell/replay_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <streambuf>
#include <string_view>
#include <vector>

#ifndef BRIMMOCK_VERSION
#error "BRIMMOCK_VERSION names the game's version; the build defines it."
#endif

namespace shell {
namespace {

// The blank at the end belongs to it: the format's digits follow directly, so ReadHeader splits
// the first line by this length alone.
constexpr std::string_view Magic = "brimmock replay ";
// Bounds the version in the header as well as timer and control names, all through IsName.
constexpr std::size_t MaxNameBytes = 40;

// Next compares against these same words, so a new kind has to be added in both places or its
// lines are refused on reading.
const char* KindWord(forms::DispatchKind kind) {
  switch (kind) {
    case forms::DispatchKind::Tick:
      return "tick";
    case forms::DispatchKind::Click:
      return "click";
    case forms::DispatchKind::Close:
      return "close";
    case forms::DispatchKind::End:
      return "end";
    case forms::DispatchKind::Held:
      return "held";
  }
  return "";
}

// Refuses an empty text, signs and blanks, but lets leading zeros through. The bound on the length
// is what keeps DigitsValue from overflowing, so call this first.
bool AllDigits(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Expects text that passed AllDigits: "402" goes through 4 and 40 to 402. Up to 19 digits fit into
// the 64 bits; the callers allow 12 at most.
std::uint64_t DigitsValue(std::string_view digits) {
  std::uint64_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '(' || c == ')' || c == '_';
}

bool IsVersionCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '+' || c == '~';
}

// The caller picks the alphabet. Neither alphabet has a blank, so a name that passes stays one
// word of its line.
bool IsName(std::string_view text, bool (*allowed)(char)) {
  if (text.empty() || text.size() > MaxNameBytes) return false;
  for (const char c : text) {
    if (!allowed(c)) return false;
  }
  return true;
}

// A decimal number as "%.9g" writes a float: a sign, digits, a fraction and an exponent, nothing else.
std::optional<float> ParseSeed(std::string_view text) {
  // Testing for empty first makes the look at the first character below valid.
  if (text.empty() || text.size() > 32) return std::nullopt;
  std::size_t at = 0;
  if (text[at] == '-') ++at;
  const std::size_t digitsFrom = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  // At least one digit must follow the sign, so "-" and ".5" are refused.
  if (at == digitsFrom) return std::nullopt;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fractionFrom = ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == fractionFrom) return std::nullopt;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::size_t exponentFrom = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == exponentFrom) return std::nullopt;
  }
  // The scan by hand is needed because strtof alone would also take leading blanks, hexadecimal,
  // "inf" and "nan".
  if (at != text.size()) return std::nullopt;
  // strtof needs a terminating zero, which a view into the middle of a line does not have.
  const std::string copy(text);
  char* end = nullptr;
  const float value = std::strtof(copy.c_str(), &end);
  // A number in the right shape can still be too large for a float: "1e99" comes back infinite and
  // is refused. The end differs where the locale's decimal sign is not a point.
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Whole units, rounded down: 64 << 20 bytes give "64 MiB", 1536 bytes give "1 KiB".
std::string SizeText(std::size_t bytes) {
  return bytes >= (std::size_t{1} << 20) ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes >> 10) + " KiB";
}

// The words of a line, which single blanks part.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t from = 0;
  while (true) {
    const std::size_t blank = line.find(' ', from);
    words.push_back(line.substr(from, blank == std::string_view::npos ? std::string_view::npos : blank - from));
    // Stops at a fifth word, which is enough for Next to see that there are too many. Two blanks
    // in a row yield an empty word, so they are not skipped over. The words point into the
    // caller's line, which must outlive them.
    if (blank == std::string_view::npos || words.size() > 4) break;
    from = blank + 1;
  }
  return words;
}

}  // namespace

const char* GameVersion() { return BRIMMOCK_VERSION; }

std::string ReplayHeaderLines(float seed) {
  // Nine significant digits give the float back exactly.
  char seedText[48];
  std::snprintf(seedText, sizeof seedText, "%.9g", static_cast<double>(seed));
  return std::string(Magic) + std::to_string(ReplayFormat) + "\ngame " + GameVersion() + "\nseed " + seedText + "\n";
}

// A time before the start is written as 0, since the reader takes digits only. A tick 1500 ms in,
// outside any letting of events, begins "1500 0 tick ".
std::string ReplayEventLine(const forms::Dispatch& dispatch, std::int64_t sinceStartMs) {
  std::string line = std::to_string(sinceStartMs < 0 ? 0 : sinceStartMs) + " " + std::to_string(dispatch.Within) + " " +
                     KindWord(dispatch.Kind);
  // Without a name there must be no blank at the end either: Words would count an empty fourth
  // word and Next would refuse the line.
  if (!dispatch.Name.empty()) line += " " + dispatch.Name;
  return line + "\n";
}

std::string PrintableName(const std::string& file) {
  std::string name;
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and the letters
  // of a UTF-8 name would all turn into "?".
  for (const char c : file) name += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  return name;
}

std::string DescribeReplayError(const std::string& file, const ReplayError& error) {
  // A file name may hold anything; the refusal stays one line of plain text.
  const std::string name = PrintableName(file);
  const std::string line = error.line > 0 ? ":" + std::to_string(error.line) : "";
  return "brimmock: " + name + line + ": " + error.message;
}

// Only the first error is kept, with the line reached at that moment. From then on ReadLine gives
// nothing, so a reader that has failed stays at its end.
void ReplayReader::Fail(std::string message) {
  if (!error_) error_ = ReplayError{line_, std::move(message)};
}

// Takes single characters from the stream's buffer so that both limits apply while a line grows; a
// file without line ends cannot fill the memory.
std::optional<std::string> ReplayReader::ReadLine() {
  if (error_) return std::nullopt;
  std::streambuf* in = in_.rdbuf();
  // Counted before reading, so that an error inside the line names it.
  ++line_;
  std::string line;
  bool any = false;
  while (true) {
    const int c = in ? in->sbumpc() : std::char_traits<char>::eof();
    if (c == std::char_traits<char>::eof()) {
      if (!any) {
        // A clean end is no line: the count goes back to the last one read.
        --line_;
        return std::nullopt;
      }
      Fail("the line is cut off: the file ends in the middle of it");
      return std::nullopt;
    }
    any = true;
    // Line ends and carriage returns count too; a file of exactly the limit passes.
    if (++bytes_ > maxBytes_) {
      Fail("the replay is larger than " + SizeText(maxBytes_) + ", more than any game records");
      return std::nullopt;
    }
    if (c == '\n') break;
    // One character more than a line may hold: the carriage return of a Windows line end.
    if (line.size() > MaxReplayLineBytes) {
      Fail("the line is longer than " + std::to_string(MaxReplayLineBytes) + " characters");
      return std::nullopt;
    }
    line.push_back(static_cast<char>(c));
  }
  // A replay that went through a Windows editor keeps its carriage returns.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // The loop lets 201 characters in. If the last was a carriage return, 200 remain; otherwise the
  // line is one too long and is refused here.
  if (line.size() > MaxReplayLineBytes) {
    Fail("the line is longer than " + std::to_string(MaxReplayLineBytes) + " characters");
    return std::nullopt;
  }
  for (const char c : line) {
    // Bytes above 0x7f are refused whether char is signed or not: they are either negative or
    // larger than 0x7e. Tabs and stray carriage returns fall here too.
    if (c < 0x20 || c > 0x7e) {
      Fail("the line holds a character that is not plain text");
      return std::nullopt;
    }
  }
  return line;
}

void ReplayReader::EndedBefore(const std::string& what) {
  if (error_) return;
  ++line_;
  Fail("the replay ends before " + what);
}

bool ReplayReader::ReadHeader() {
  const std::optional<std::string> first = ReadLine();
  if (!first) {
    if (!error_) {
      line_ = 1;
      Fail("the file is empty, not a Brimmock replay");
    }
    return false;
  }
  const std::string_view magic(*first);
  // The order matters: on a line shorter than Magic the first test already refuses, and the second
  // substr, which would throw there, is not reached.
  if (magic.substr(0, Magic.size()) != Magic || !AllDigits(magic.substr(Magic.size()), 9)) {
    Fail("not a Brimmock replay: its first line is not \"" + std::string(Magic) + std::to_string(ReplayFormat) + "\"");
    return false;
  }
  const std::uint64_t format = DigitsValue(magic.substr(Magic.size()));
  if (format != ReplayFormat) {
    Fail("a replay of format " + std::to_string(format) + "; this game (Brimmock " + GameVersion() +
         ") plays replays of format " + std::to_string(ReplayFormat));
    return false;
  }
  const std::optional<std::string> game = ReadLine();
  if (!game) {
    EndedBefore("the version of the game that recorded it");
    return false;
  }
  // The version is held to plain characters and a bounded length because ReplayPlayer puts it into
  // its messages. The build's own version has to pass as well, or the game would refuse its own
  // replays.
  if (game->rfind("game ", 0) != 0 || !IsName(std::string_view(*game).substr(5), IsVersionCharacter)) {
    Fail("expected the version of the game that recorded it, as in \"game " + std::string(GameVersion()) + "\"");
    return false;
  }
  recordedBy_ = game->substr(5);
  const std::optional<std::string> seed = ReadLine();
  if (!seed) {
    EndedBefore("the run's random seed");
    return false;
  }
  const std::optional<float> value =
      seed->rfind("seed ", 0) == 0 ? ParseSeed(std::string_view(*seed).substr(5)) : std::nullopt;
  if (!value) {
    Fail("expected the run's random seed, as in \"seed -45296.25\"");
    return false;
  }
  seed_ = *value;
  return true;
}

// Nothing means either the end of the file or a refusal; only Error() tells them apart. The shape
// of the line is settled first, then each value, and lastMs_ moves on only after the time has been
// accepted.
std::optional<forms::Dispatch> ReplayReader::Next() {
  const std::optional<std::string> line = ReadLine();
  if (!line) return std::nullopt;
  const std::vector<std::string_view> words = Words(*line);
  const char* const shape =
      "expected \"TIME PLACE tick TIMER\", \"TIME PLACE click CONTROL\", \"TIME PLACE close\", "
      "\"TIME PLACE end\" or \"TIME PLACE held\"";
  if (words.size() < 3 || words.size() > 4) {
    Fail(shape);
    return std::nullopt;
  }
  forms::Dispatch dispatch;
  if (words[2] == "tick") {
    dispatch.Kind = forms::DispatchKind::Tick;
  } else if (words[2] == "click") {
    dispatch.Kind = forms::DispatchKind::Click;
  } else if (words[2] == "close") {
    dispatch.Kind = forms::DispatchKind::Close;
  } else if (words[2] == "end") {
    dispatch.Kind = forms::DispatchKind::End;
  } else if (words[2] == "held") {
    dispatch.Kind = forms::DispatchKind::Held;
  } else {
    Fail(shape);
    return std::nullopt;
  }
  // Only ticks and clicks carry a name; the other kinds must end after their word.
  const bool named = dispatch.Kind == forms::DispatchKind::Tick || dispatch.Kind == forms::DispatchKind::Click;
  if (words.size() != (named ? 4u : 3u)) {
    Fail(shape);
    return std::nullopt;
  }
  if (!AllDigits(words[0], 12)) {
    Fail("the time is not a number of milliseconds of at most 12 digits");
    return std::nullopt;
  }
  // Ten digits can reach 9999999999, beyond the 4294967295 that Within holds, so the value is
  // checked before it is narrowed.
  if (!AllDigits(words[1], 10) || DigitsValue(words[1]) > UINT32_MAX) {
    Fail("the place is not a count of times events were let run");
    return std::nullopt;
  }
  if (named && !IsName(words[3], IsNameCharacter)) {
    Fail("the name is not the name of a timer or a control");
    return std::nullopt;
  }
  dispatch.AtMs = static_cast<std::int64_t>(DigitsValue(words[0]));
  // Equal times are fine, as several events may run in the same millisecond.
  if (dispatch.AtMs < lastMs_) {
    Fail("the time goes back from the line before");
    return std::nullopt;
  }
  lastMs_ = dispatch.AtMs;
  dispatch.Within = static_cast<std::uint32_t>(DigitsValue(words[1]));
  // Copied out, because the words point into a line that ends with this call.
  if (named) dispatch.Name = std::string(words[3]);
  return dispatch;
}

std::optional<ReplayError> CheckReplay(std::istream& in, std::size_t maxBytes) {
  ReplayReader reader(in, maxBytes);
  if (reader.ReadHeader()) {
    while (reader.Next()) {
    }
  }
  // The loop ends the same way at the end of the file and at a refusal; the error, empty in the
  // first case, decides.
  return reader.Error();
}

}  // namespace shell

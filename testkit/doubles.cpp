// The scripted random source, the recording sequencer and the recording voice.
#include "testkit/doubles.h"

#include <algorithm>
#include <stdexcept>

namespace testkit {

// Queued values go first; the fallback serves only once the queue is empty. The draw is counted
// before the throw, so the message numbers draws from 1.
float ScriptedRandom::Next() {
  ++draws_;
  if (values_.empty()) {
    if (!fallback_) throw std::logic_error("random draw " + std::to_string(draws_) + " was never queued");
    return *fallback_;
  }
  const float value = values_.front();
  values_.pop_front();
  return value;
}

int RecordingSequencer::SendCommand(std::string_view command) {
  commands.emplace_back(command);
  // Without a space, find gives npos and the whole command is the verb.
  const std::string_view verb = command.substr(0, command.find(' '));
  if (verb == "open") return openAnswer;
  if (verb == "play") return playAnswer;
  if (verb == "close") return closeAnswer;
  return 1;
}

void RecordingSpeech::Speak(const std::string& text, bool interruptPrevious) {
  const std::int64_t now = clock_ ? clock_->NowMs() : 0;
  // Cutting comes before the new line is added, or it would be cut too.
  if (interruptPrevious) EndEverythingAt(now);
  lines.push_back({text, interruptPrevious});
  // A line waits for the one before: at 10 characters a second, 25 characters given at 1000 ms
  // behind a line ending at 1500 run from 1500 to 4000.
  const std::int64_t start = ends_.empty() ? now : std::max(now, ends_.back());
  starts_.push_back(start);
  ends_.push_back(clock_ ? start + static_cast<std::int64_t>(text.size()) * 1000 / rate_ : start);
}

void RecordingSpeech::Stop() {
  ++stops;
  EndEverythingAt(clock_ ? clock_->NowMs() : 0);
}

void RecordingSpeech::EndEverythingAt(std::int64_t ms) {
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    if (ends_[i] <= ms) continue;
    ends_[i] = ms;
    // A line still waiting collapses to zero length at the cut, which keeps the ends in ascending
    // order for Finished.
    starts_[i] = std::min(starts_[i], ms);
  }
}

std::uint64_t RecordingSpeech::Finished() const {
  const std::int64_t now = clock_ ? clock_->NowMs() : 0;
  std::uint64_t over = 0;
  while (over < ends_.size() && ends_[over] <= now) ++over;
  return over;
}

std::optional<std::size_t> RecordingSpeech::Saying() const {
  const std::int64_t now = clock_ ? clock_->NowMs() : 0;
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    // The end is exclusive, so where two lines meet the later one counts.
    if (starts_[i] <= now && now < ends_[i]) return i;
  }
  return std::nullopt;
}

std::vector<std::size_t> RecordingSpeech::CutOff() const {
  std::vector<std::size_t> cut;
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    const std::int64_t whole =
        starts_[i] + (clock_ ? static_cast<std::int64_t>(lines[i].text.size()) * 1000 / rate_ : 0);
    // Lines cut while still waiting count too, unless their full duration is zero.
    if (ends_[i] < whole) cut.push_back(i);
  }
  return cut;
}

}  // namespace testkit

// The scripted random source and the recording sequencer.
#include "testkit/doubles.h"

#include <stdexcept>

namespace testkit {

// The count rises before the queue is looked at, so a draw that throws is counted too and the
// message numbers draws from 1. Queued values go before the fallback.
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
  // With no blank, find gives npos and the whole command is the verb.
  const std::string_view verb = command.substr(0, command.find(' '));
  if (verb == "open") return openAnswer;
  if (verb == "play") return playAnswer;
  if (verb == "close") return closeAnswer;
  return 1;
}

}  // namespace testkit

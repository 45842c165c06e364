// libFuzzer's target for the replay reader (`make fuzz`): any bytes are read to their end or refused with
// one line, never a crash, a hang or a refusal that spills over its line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "shell/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  shell::ReplayReader reader(in);
  if (reader.ReadHeader()) {
    while (const std::optional<forms::Dispatch> event = reader.Next()) {
      const bool named = event->Kind == forms::DispatchKind::Tick || event->Kind == forms::DispatchKind::Click;
      if (named == event->Name.empty()) std::abort();
    }
  }
  if (const std::optional<shell::ReplayError>& error = reader.Error()) {
    const std::string line = shell::DescribeReplayError("fuzz.replay", *error);
    if (line.find('\n') != std::string::npos || error->line == 0) std::abort();
  }
  return 0;
}

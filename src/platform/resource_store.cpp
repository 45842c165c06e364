// Maps resource numbers onto the files compiled into the program.
#include "platform/resource_store.h"

#include <cstdio>
#include <string>

#include "platform/embedded_files.h"

namespace platform {

// Goes through the table in order and returns a view of the first match's bytes, not a copy; an
// unknown name gives an empty span.
std::span<const std::uint8_t> FindEmbeddedFile(std::string_view name) {
  for (const EmbeddedFile& file : EmbeddedFiles()) {
    if (name == file.Name) return {file.Begin, static_cast<std::size_t>(file.End - file.Begin)};
  }
  return {};
}

std::span<const std::uint8_t> EmbeddedResourceStore::Read(std::string_view type, std::int16_t number) const {
  if (type != "CUSTOM") return {};
  char name[32];
  if (number >= 2 && number <= 9) {
    // The number is padded to two digits, so 2 becomes "music/02.mid".
    std::snprintf(name, sizeof name, "music/%02d.mid", number);
  } else if ((number >= 10 && number <= 13) || number == 15) {
    std::snprintf(name, sizeof name, "sounds/%02d.wav", number);
  } else if (number == 14) {
    std::snprintf(name, sizeof name, "instructions.txt");
  } else {
    return {};
  }
  // The result points at the embedded bytes, not into the local name buffer, so it outlives this
  // call.
  return FindEmbeddedFile(name);
}

}  // namespace platform

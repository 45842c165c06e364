// The program's resource store: built-in files looked up by type and number, as the game asks for them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

class ResourceStore {
 public:
  virtual ~ResourceStore() = default;
  // The whole resource, byte for byte; empty when there is no resource of that type and number.
  virtual std::span<const std::uint8_t> Read(std::string_view type, std::int16_t number) const = 0;
};

// The resources compiled into this program: "CUSTOM" 2 to 9 are the tunes, 10 to 13 the sound cues,
// 14 the instructions document, 15 the cue of a refused move that only speech plays.
class EmbeddedResourceStore : public ResourceStore {
 public:
  std::span<const std::uint8_t> Read(std::string_view type, std::int16_t number) const override;
};

}  // namespace platform

// Helpers for the media tests: a resource store filled by the test, and writing and reading files.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/resource_store.h"
#include "testkit/scratch_dir.h"

namespace media_test {

// "CUSTOM" resources the test chose.
class MapResourceStore : public platform::ResourceStore {
 public:
  std::span<const std::uint8_t> Read(std::string_view type, std::int16_t number) const override;
  std::map<std::int16_t, std::vector<std::uint8_t>> resources;
};

std::vector<std::uint8_t> Bytes(std::string_view text);
// The file's bytes, or nullopt when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace media_test

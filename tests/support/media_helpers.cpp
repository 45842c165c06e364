// A resource store filled by the test, and writing and reading files for the media tests.
#include "support/media_helpers.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace media_test {

// Serves test resources from an in-memory map and carries whole files to and from byte vectors in
// binary mode. Read gives an empty span for a type other than "CUSTOM" or an unknown number;
// otherwise the span views the map's own vector and lasts only while that entry stays unchanged.
std::span<const std::uint8_t> MapResourceStore::Read(std::string_view type, std::int16_t number) const {
  const auto found = resources.find(number);
  if (type != "CUSTOM" || found == resources.end()) return {};
  return found->second;
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Opening the stream truncates, so nothing of an older, longer file remains.
void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace media_test

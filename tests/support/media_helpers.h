// Helpers for the media tests: a scratch directory of the test's own, environment variables set for one
// test, a resource store filled by the test, and reading a file back.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/resource_store.h"

namespace media_test {

// A fresh directory under /tmp, removed with everything in it (links are removed, never followed).
class ScratchDir {
 public:
  ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();
  // The directory's path without a trailing "/".
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets (or, with nullopt, unsets) an environment variable until the end of the scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// Runs the scope in another current directory.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::string& dir);
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;
  ~ScopedCurrentDir();

 private:
  std::string saved_;
};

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

// Scratch directories, scoped environment and current directory, and file reading for the media tests.
#include "support/media_helpers.h"

#include <stdlib.h>
#ifdef _WIN32
#include <windows.h>

#include "platform/win_unicode.h"
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace media_test {

#ifdef _WIN32
// Windows has no mkdtemp: a random name in the user's temporary folder, made only if it is not taken.
ScratchDir::ScratchDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto dir = std::filesystem::temp_directory_path() / ("brimmock-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(dir)) {
      path_ = dir.generic_string();
      return;
    }
  }
  throw std::runtime_error("no scratch folder could be made");
}

namespace {
// Both copies of the environment: the C runtime's, which getenv reads, and Windows' own, which
// GetEnvironmentVariableW reads. The values are UTF-8, as everywhere in the game; the C runtime passes
// its copy on to Windows through the ANSI code page, so Windows' copy is set after it, whole. An empty
// value removes the variable from the C runtime's copy.
int setenv(const char* name, const char* value, int) {
  const int answer = ::_putenv_s(name, value);
  SetEnvironmentVariableW(platform::Widen(name).c_str(), platform::Widen(value).c_str());
  return answer;
}
int unsetenv(const char* name) {
  const int answer = ::_putenv_s(name, "");
  SetEnvironmentVariableW(platform::Widen(name).c_str(), nullptr);
  return answer;
}
}  // namespace
#else
ScratchDir::ScratchDir() {
  std::string pattern = "/tmp/brimmock-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}
#endif

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) saved_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (saved_) {
    setenv(name_.c_str(), saved_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedCurrentDir::ScopedCurrentDir(const std::string& dir) : saved_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
  std::error_code ignored;
  std::filesystem::current_path(saved_, ignored);
}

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

void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace media_test

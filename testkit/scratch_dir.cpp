// Scratch folders, scoped environment variables and current folder.
#include "testkit/scratch_dir.h"

#include <stdlib.h>
#ifdef _WIN32
#include <windows.h>

#include "platform/windows/unicode.h"
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <random>
#include <stdexcept>

namespace testkit {

#ifdef _WIN32
// Windows has no mkdtemp: a random name in the user's temporary folder, made only when it is not taken.
ScratchDir::ScratchDir(const std::string& prefix) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
    if (std::filesystem::create_directory(dir)) {
      path_ = dir.generic_string();
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch folder in the temporary folder");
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
ScratchDir::ScratchDir(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder in /tmp");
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

}  // namespace testkit

// Private folders and settings for one test or benchmark run: a scratch folder under /tmp, environment
// variables and the current folder changed for a scope, and a TEMP of the run's own for the game.
#pragma once

#include <optional>
#include <string>

namespace testkit {

// A fresh folder under /tmp, removed with everything in it (links are removed, never followed).
class ScratchDir {
 public:
  // Throws std::runtime_error when no folder can be made.
  explicit ScratchDir(const std::string& prefix = "brimmock-test-");
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();
  // The folder's path without a trailing "/".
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

// Runs the scope in another current folder.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::string& dir);
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;
  ~ScopedCurrentDir();

 private:
  std::string saved_;
};

// A private TEMP for the scope, the only candidate the game finds; the environment is restored after.
class PrivateTemp {
 public:
  explicit PrivateTemp(const std::string& prefix = "brimmock-test-") : dir_(prefix) {}
  const std::string& Dir() const { return dir_.Path(); }

 private:
  ScratchDir dir_;
  ScopedEnv temp_{"TEMP", dir_.Path()};
  ScopedEnv tmp_{"TMP", std::nullopt};
  ScopedEnv tmpdir_{"TMPDIR", std::nullopt};
};

}  // namespace testkit

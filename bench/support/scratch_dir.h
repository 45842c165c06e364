// A private scratch folder for one benchmark run: the game's TEMP and whatever else the run writes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace bench {

// A folder of this run's own under /tmp, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/brimmock-bench-XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Makes the scratch folder the only temporary folder the game finds; answers whether there is one.
inline bool UseAsGameTemp(const ScratchDir& scratch) {
  if (scratch.Path().empty()) return false;
  ::setenv("TEMP", scratch.Path().c_str(), 1);
  ::unsetenv("TMP");
  ::unsetenv("TMPDIR");
  return true;
}

}  // namespace bench

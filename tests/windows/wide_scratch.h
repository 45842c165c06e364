// A scratch folder for the Windows tests, named with blanks and letters of several scripts, and writing
// a file's bytes by its wide path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>

#include "platform/windows/unicode.h"

namespace windows_test {

// A scratch folder of the test's own in the temporary folder, by default with blanks and letters from
// outside every ANSI code page in its name; a random number at its end keeps tests running side by side
// apart.
class WideScratch {
 public:
  explicit WideScratch(const std::wstring& name = L"brimmock test \u00e9\u0416\u6f22")
      : number_(std::to_string(std::random_device()())),
        path_(std::filesystem::temp_directory_path() / (name + L" " + platform::Widen(number_))) {
    std::filesystem::create_directory(path_);
  }
  WideScratch(const WideScratch&) = delete;
  WideScratch& operator=(const WideScratch&) = delete;
  ~WideScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }
  const std::string& Number() const { return number_; }
  std::string Utf8(const std::wstring& name) const { return *platform::Narrow((path_ / name).wstring()); }

 private:
  std::string number_;
  std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace windows_test

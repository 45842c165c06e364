// The temporary directory and file helpers, made with the host's file calls so that no link is followed
// and no file of another program, or of another copy of the game, is ever written over or deleted.
#include "media/temp_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <span>
#include <string_view>

namespace media {
namespace {

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// Closes a file descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Closes now and tells whether the close succeeded (a late write error shows up here).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

std::string WithSeparator(std::string directory) {
  if (directory.back() != '/') directory += '/';
  return directory;
}

}  // namespace

TempFiles::~TempFiles() { RemovePrivateDirs(); }

std::string TempFiles::FindTempDir() {
  std::vector<std::string> candidates;
  for (const char* variable : {"TEMP", "TMP", "TMPDIR"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') candidates.push_back(WithSeparator(value));
  }
  if (!lastResort_.empty()) candidates.push_back(WithSeparator(lastResort_));

  for (const std::string& candidate : candidates) {
    std::string pattern = candidate + "brimmock-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) continue;
    const std::string privateDir = pattern + "/";
    if (CanWriteDir(privateDir) != 0) {
      privateDirs_.push_back(pattern);
      return privateDir;
    }
    ::rmdir(pattern.c_str());
  }
  return "";
}

std::int16_t TempFiles::CanWriteDir(const std::string& directory) {
  const std::string probe = directory + "pathtmpq.tmp";
  Descriptor file(::open(probe.c_str(), kCreateFlags, 0600));
  if (!file.Valid()) return 0;
  constexpr std::string_view line = "testing\n";
  const bool written = WriteAllAt(file.Get(), {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()}, 0);
  const bool closed = file.Close();
  const bool deleted = ::unlink(probe.c_str()) == 0;
  return written && closed && deleted ? 1 : 0;
}

std::int16_t TempFiles::FileExists(const std::string& path) const {
  // O_NONBLOCK keeps a named pipe at that name from holding the game up.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.Valid()) return 0;
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || S_ISDIR(info.st_mode)) return 0;
  return file.Close() ? 1 : 0;
}

void TempFiles::WriteResourceFile(const std::string& path, std::int16_t number) {
  const std::span<const std::uint8_t> bytes = resources_.Read("CUSTOM", number);

  Descriptor created(::open(path.c_str(), kCreateFlags, 0600));
  if (created.Valid()) {
    struct stat info {};
    if (::fstat(created.Get(), &info) == 0) ownFiles_.insert({info.st_dev, info.st_ino});
    WriteAllAt(created.Get(), bytes, 0);
    created.Close();
    return;
  }
  if (errno != EEXIST) return;

  // The name is taken: write over it in place, never shortening it, but only when it is a regular file
  // that this run created. O_NONBLOCK keeps a named pipe planted there from holding the game up.
  Descriptor existing(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!existing.Valid()) return;
  struct stat info {};
  if (::fstat(existing.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (!ownFiles_.contains({info.st_dev, info.st_ino})) return;
  WriteAllAt(existing.Get(), bytes, 0);
  existing.Close();
}

void TempFiles::DeleteFile(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  const auto own = ownFiles_.find({info.st_dev, info.st_ino});
  if (own == ownFiles_.end()) return;
  if (::unlink(path.c_str()) == 0) ownFiles_.erase(own);
}

void TempFiles::RemovePrivateDirs() {
  std::erase_if(privateDirs_, [](const std::string& dir) { return ::rmdir(dir.c_str()) == 0; });
}

}  // namespace media

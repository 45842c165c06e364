// Folders on a POSIX host: a descriptor opened with O_DIRECTORY | O_NOFOLLOW and the *at calls relative
// to it, O_NOFOLLOW on every name, and flock for the locks.
#include "platform/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace platform {
namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Hands the descriptor over, to be closed by whoever takes it.
  int Release() { return std::exchange(fd_, -1); }
  // Closes now and tells whether the close succeeded (a late write error shows up here).
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// A plain name inside the folder: never a path, never the folder itself or its parent.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

FileId IdOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

Entry EntryOf(const struct stat& info) {
  Entry entry;
  entry.kind = S_ISREG(info.st_mode)   ? Entry::Kind::RegularFile
               : S_ISDIR(info.st_mode) ? Entry::Kind::Folder
                                       : Entry::Kind::Other;
  entry.id = IdOf(info);
  entry.ownedByUser = info.st_uid == ::geteuid();
  return entry;
}

std::optional<FileId> RegularFileId(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return IdOf(info);
}

// 0 when every byte went in, else the error number that stopped the write.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  off_t offset = 0;
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
    offset += written;
  }
  return 0;
}

class PosixHeldFile : public HeldFile {
 public:
  PosixHeldFile(Descriptor file, FileId id) : file_(std::move(file)), id_(id) {}
  FileId Id() const override { return id_; }

 private:
  Descriptor file_;
  FileId id_;
};

// Writes into an opened file and closes the handle written through, keeping a copy of it open; the
// outcome is whole only when the write and the close both went through.
WriteOutcome WriteAndClose(Descriptor file, FileId id, std::span<const std::uint8_t> bytes) {
  int error = WriteAll(file.Get(), bytes);
  // Plain dup and F_SETFD: every host the game runs on, the browser's file system included, knows them.
  Descriptor kept(::dup(file.Get()));
  if (!kept.Valid() && error == 0) error = errno;
  if (kept.Valid()) ::fcntl(kept.Get(), F_SETFD, FD_CLOEXEC);
  if (!file.Close() && error == 0) error = errno;
  if (!kept.Valid()) return {nullptr, false, error};
  return {std::make_unique<PosixHeldFile>(std::move(kept), id), error == 0, error};
}

class PosixLock : public FileLock {
 public:
  explicit PosixLock(Descriptor file) : file_(std::move(file)) {}

 private:
  Descriptor file_;
};

class PosixFolder : public Folder {
 public:
  explicit PosixFolder(Descriptor handle) : handle_(std::move(handle)) {}

  Entry Self() const override {
    struct stat info {};
    return ::fstat(handle_.Get(), &info) == 0 ? EntryOf(info) : Entry{};
  }

  Entry Inspect(std::string_view name) const override {
    struct stat info {};
    if (!IsPlainName(name)) return {};
    if (::fstatat(handle_.Get(), std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return EntryOf(info);
  }

  std::vector<std::string> Names() const override {
    std::vector<std::string> names;
    // A handle of its own, so that reading the listing moves no position shared with handle_.
    const int fd = ::openat(handle_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return names;
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
      ::close(fd);
      return names;
    }
    while (const dirent* item = ::readdir(listing)) {
      const std::string_view name = item->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(listing);
    return names;
  }

  bool OpensForReading(std::string_view name) const override {
    // O_NONBLOCK keeps a named pipe at that name from holding the game up.
    Descriptor file(OpenAt(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
    if (!file.Valid()) return false;
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    return file.Close();
  }

  WriteOutcome CreateFile(std::string_view name, std::span<const std::uint8_t> bytes) override {
    Descriptor file(OpenAt(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
    if (!file.Valid()) return {nullptr, false, errno};
    const std::optional<FileId> id = RegularFileId(file.Get());
    if (!id) return {};
    WriteOutcome outcome = WriteAndClose(std::move(file), *id, bytes);
    // A file that cannot be held is not left behind for no one to clear away.
    if (outcome.file == nullptr) RemoveFile(name, *id);
    return outcome;
  }

  WriteOutcome WriteOver(std::string_view name, FileId expected, std::span<const std::uint8_t> bytes) override {
    Descriptor file(OpenAt(name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK));
    if (!file.Valid() || RegularFileId(file.Get()) != expected) return {};
    return WriteAndClose(std::move(file), expected, bytes);
  }

  bool RemoveFile(std::string_view name, FileId expected) override {
    const Entry entry = Inspect(name);
    if (entry.kind != Entry::Kind::RegularFile || entry.id != expected) return false;
    return ::unlinkat(handle_.Get(), std::string(name).c_str(), 0) == 0;
  }

  std::unique_ptr<Folder> MakeFolder(std::string_view name) override {
    if (!IsPlainName(name) || ::mkdirat(handle_.Get(), std::string(name).c_str(), 0700) != 0) return nullptr;
    std::unique_ptr<Folder> made = OpenFolder(name);
    if (made == nullptr) ::unlinkat(handle_.Get(), std::string(name).c_str(), AT_REMOVEDIR);
    return made;
  }

  std::unique_ptr<Folder> OpenFolder(std::string_view name) const override {
    Descriptor folder(OpenAt(name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK));
    if (!folder.Valid()) return nullptr;
    return std::make_unique<PosixFolder>(std::move(folder));
  }

  bool RemoveFolder(std::string_view name, FileId expected) override {
    const Entry entry = Inspect(name);
    if (entry.kind != Entry::Kind::Folder || entry.id != expected) return false;
    return ::unlinkat(handle_.Get(), std::string(name).c_str(), AT_REMOVEDIR) == 0;
  }

  // The file comes into the folder already locked, so that no other start ever finds it there free and
  // takes the folder for a dead run's: made unnamed, locked, then linked in. Where the file system makes
  // no unnamed files, it is made and locked under the staging name, then linked to its own name.
  std::unique_ptr<FileLock> CreateLockedFile(std::string_view name) override {
    if (!IsPlainName(name)) return nullptr;
    const std::string target(name);
#ifdef O_TMPFILE
    Descriptor unnamed(::openat(handle_.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (unnamed.Valid()) {
      if (::flock(unnamed.Get(), LOCK_EX | LOCK_NB) != 0) return nullptr;
      // Linking a descriptor by itself needs a privilege; its name under /proc needs none.
      const std::string self = "/proc/self/fd/" + std::to_string(unnamed.Get());
      if (::linkat(AT_FDCWD, self.c_str(), handle_.Get(), target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return std::make_unique<PosixLock>(std::move(unnamed));
      }
      if (errno == EEXIST) return nullptr;
    }
#endif
    const std::string staging = target + std::string(kLockStagingSuffix);
    Descriptor staged(OpenAt(staging, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
    if (!staged.Valid()) return nullptr;
    if (::flock(staged.Get(), LOCK_EX | LOCK_NB) != 0) {
      ::unlinkat(handle_.Get(), staging.c_str(), 0);
      return nullptr;
    }
    bool linked = ::linkat(handle_.Get(), staging.c_str(), handle_.Get(), target.c_str(), 0) == 0;
    // A file system without links (the browser's) takes a rename, when the name is still free.
    if (!linked && errno != EEXIST && Inspect(target).kind == Entry::Kind::Missing) {
      linked = ::renameat(handle_.Get(), staging.c_str(), handle_.Get(), target.c_str()) == 0;
    }
    ::unlinkat(handle_.Get(), staging.c_str(), 0);
    if (!linked) return nullptr;
    return std::make_unique<PosixLock>(std::move(staged));
  }

  std::unique_ptr<FileLock> TakeLock(std::string_view name) override {
    Descriptor file(OpenAt(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
    if (!file.Valid()) return nullptr;
    const std::optional<FileId> id = RegularFileId(file.Get());
    if (!id || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return nullptr;
    // The lock counts only while the name still leads to the file that was locked.
    const Entry now = Inspect(name);
    if (now.kind != Entry::Kind::RegularFile || now.id != *id) return nullptr;
    return std::make_unique<PosixLock>(std::move(file));
  }

  int Handle() const { return handle_.Get(); }

 private:
  int OpenAt(std::string_view name, int flags, mode_t mode = 0) const {
    if (!IsPlainName(name)) {
      errno = EINVAL;
      return -1;
    }
    return ::openat(handle_.Get(), std::string(name).c_str(), flags | O_CLOEXEC, mode);
  }

  Descriptor handle_;
};

// What a crash removes: everything is copied in beforehand, so the handler reads plain memory and calls
// only unlinkat and fstatat.
struct CrashSlot {
  std::atomic<bool> armed = false;
  int parent = -1;
  int folder = -1;
  dev_t volume = 0;
  ino_t file = 0;
  char name[NAME_MAX + 1] = {};
  static constexpr std::size_t kMostFiles = 8;
  char files[kMostFiles][NAME_MAX + 1] = {};
  std::size_t fileCount = 0;
};

// A run makes one folder; a few more serve the tests that make several at once.
CrashSlot crashSlots[4];
std::mutex crashSlotsLock;
std::atomic<bool> crashCleanedUp = false;

bool CopyName(char (&to)[NAME_MAX + 1], std::string_view name) {
  if (name.size() > NAME_MAX) return false;
  std::memcpy(to, name.data(), name.size());
  to[name.size()] = '\0';
  return true;
}

// Disarms its slot, when it was given one, and closes the slot's handles.
class PosixCrashCleanUp : public CrashCleanUp {
 public:
  ~PosixCrashCleanUp() override {
    if (slot == nullptr) return;
    const std::lock_guard lock(crashSlotsLock);
    slot->armed = false;
    ::close(std::exchange(slot->parent, -1));
    ::close(std::exchange(slot->folder, -1));
  }

  CrashSlot* slot = nullptr;
};

}  // namespace

std::unique_ptr<CrashCleanUp> CleanUpOnCrash(const Folder& parent, std::string_view name, const Folder& folder,
                                             std::span<const std::string_view> files) {
  const auto* parentFolder = dynamic_cast<const PosixFolder*>(&parent);
  const auto* ownFolder = dynamic_cast<const PosixFolder*>(&folder);
  if (!parentFolder || !ownFolder || !IsPlainName(name) || files.size() > CrashSlot::kMostFiles) return nullptr;
  struct stat info {};
  if (::fstat(ownFolder->Handle(), &info) != 0) return nullptr;
  auto made = std::make_unique<PosixCrashCleanUp>();
  // Handles of its own: the crash may come while the folder's objects are being taken down.
  Descriptor parentCopy(::fcntl(parentFolder->Handle(), F_DUPFD_CLOEXEC, 0));
  Descriptor folderCopy(::fcntl(ownFolder->Handle(), F_DUPFD_CLOEXEC, 0));
  if (!parentCopy.Valid() || !folderCopy.Valid()) return nullptr;
  const std::lock_guard lock(crashSlotsLock);
  for (CrashSlot& slot : crashSlots) {
    if (slot.armed) continue;
    if (!CopyName(slot.name, name)) return nullptr;
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (!IsPlainName(files[i]) || !CopyName(slot.files[i], files[i])) return nullptr;
    }
    slot.fileCount = files.size();
    slot.volume = info.st_dev;
    slot.file = info.st_ino;
    slot.parent = parentCopy.Release();
    slot.folder = folderCopy.Release();
    slot.armed = true;
    made->slot = &slot;
    return made;
  }
  return nullptr;
}

void CleanUpAfterCrash() {
  if (crashCleanedUp.exchange(true)) return;
  for (CrashSlot& slot : crashSlots) {
    if (!slot.armed) continue;
    for (std::size_t i = 0; i < slot.fileCount; ++i) ::unlinkat(slot.folder, slot.files[i], 0);
    // The folder goes only while the name still leads to it.
    struct stat info {};
    if (::fstatat(slot.parent, slot.name, &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_dev == slot.volume &&
        info.st_ino == slot.file) {
      ::unlinkat(slot.parent, slot.name, AT_REMOVEDIR);
    }
  }
}

std::unique_ptr<Folder> OpenFolder(const std::string& path) {
  Descriptor folder(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (!folder.Valid()) return nullptr;
  return std::make_unique<PosixFolder>(std::move(folder));
}

int LastFileError() { return errno; }

std::string FileErrorText(int error) { return error == 0 ? "no reason given" : std::strerror(error); }

std::vector<std::string> TempFolderCandidates() {
  std::vector<std::string> candidates;
  for (const char* variable : {"TEMP", "TMP", "TMPDIR"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') candidates.emplace_back(value);
  }
  return candidates;
}

std::optional<FileId> IdOfPath(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return IdOf(info);
}

}  // namespace platform

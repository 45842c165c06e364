// Making, locking and removing this run's private folder.
#include "platform/run_folder.h"

// The iterator forms of the algorithms: the browser's C++ library has no ranges forms of them.
#include <algorithm>
#include <random>
#include <vector>

namespace platform {
namespace {

// Makes a randomly named folder, locks it through a file inside, and later removes it once only
// that file is left. The name generator and the name check share these constants, so what one
// makes the other accepts. A RunFolder carries the open handles, the lock and the crash clean-up
// from making to removal.
constexpr std::string_view kDirPrefix = "brimmock-";
constexpr std::string_view kDirLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kDirSuffixLength = 6;
constexpr int kDirNameTries = 100;

std::string NewRunFolderName() {
  std::random_device device;
  // Both bounds are inclusive, so the 62 letters give indexes 0 to 61.
  std::uniform_int_distribution<std::size_t> letter(0, kDirLetters.size() - 1);
  std::string name(kDirPrefix);
  for (std::size_t i = 0; i < kDirSuffixLength; ++i) name += kDirLetters[letter(device)];
  return name;
}

}  // namespace

bool IsRunFolderName(std::string_view name) {
  // The length must be exact, 9 + 6 = 15 characters: "brimmock-a1B2c3" passes, one character more
  // or less fails.
  if (!name.starts_with(kDirPrefix) || name.size() != kDirPrefix.size() + kDirSuffixLength) return false;
  const std::string_view suffix = name.substr(kDirPrefix.size());
  return std::all_of(suffix.begin(), suffix.end(),
                     [](char c) { return kDirLetters.find(c) != std::string_view::npos; });
}

std::optional<RunFolder> MakeRunFolder(std::unique_ptr<Folder> parent, const std::string& parentPath) {
  for (int attempt = 0; attempt < kDirNameTries; ++attempt) {
    const std::string name = NewRunFolderName();
    std::unique_ptr<Folder> folder = parent->MakeFolder(name);
    // Only a name that something already holds is worth another try, with at most 100 names drawn.
    if (folder == nullptr) {
      if (parent->Inspect(name).kind == Entry::Kind::Missing) return std::nullopt;  // not taken: not writable
      continue;
    }
    std::unique_ptr<FileLock> lock = folder->CreateLockedFile(kLockName);
    if (lock == nullptr) {
      // Without its lock the folder is of no use to this run, so it is taken away again before
      // giving up.
      parent->RemoveFolder(name, folder->Self().id);
      return std::nullopt;
    }
    // This comes before the moves below, which leave the local parent and folder pointers null.
    std::unique_ptr<CrashCleanUp> onCrash = CleanUpOnCrash(*parent, name, *folder, kRunFolderFiles);
    return RunFolder{parentPath + name + kFolderSeparator,
                     name,
                     std::move(parent),
                     std::move(folder),
                     std::move(lock),
                     std::move(onCrash)};
  }
  return std::nullopt;
}

bool RemoveRunFolderIfDone(RunFolder& dir) {
  const std::vector<std::string> names = dir.folder->Names();
  // An empty folder passes too, which is why the lock file's kind is looked at before it is
  // removed.
  if (!std::all_of(names.begin(), names.end(), [](const std::string& name) { return name == kLockName; })) return false;
  // The lock file goes while the lock is still held, so no other start ever finds it free.
  const Entry lockFile = dir.folder->Inspect(kLockName);
  if (lockFile.kind == Entry::Kind::RegularFile) dir.folder->RemoveFile(kLockName, lockFile.id);
  dir.onCrash.reset();
  dir.lock.reset();
  dir.parent->RemoveFolder(dir.name, dir.folder->Self().id);
  return true;
}

}  // namespace platform

// Sweeping the folders of runs that died, without ever touching a live run's folder or anything that is
// not the game's.
#include "platform/dead_runs.h"

// The iterator forms of the algorithms: the browser's C++ library has no ranges forms of them.
#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The most folders of other runs one start looks into.
constexpr std::size_t kMostStaleDirsLookedAt = 64;

bool IsRunFolderFile(std::string_view name) {
  return std::find(kRunFolderFiles.begin(), kRunFolderFiles.end(), name) != kRunFolderFiles.end();
}

}  // namespace

void SweepDeadRunFolders(Folder& parent, std::span<const RunFolder> keep) {
  std::vector<std::string> names = parent.Names();
  std::erase_if(names, [&](const std::string& name) {
    return !IsRunFolderName(name) ||
           std::any_of(keep.begin(), keep.end(), [&](const RunFolder& dir) { return dir.name == name; });
  });
  std::shuffle(names.begin(), names.end(), std::mt19937(std::random_device{}()));
  if (names.size() > kMostStaleDirsLookedAt) names.resize(kMostStaleDirsLookedAt);
  for (const std::string& name : names) {
    const std::unique_ptr<Folder> folder = parent.OpenFolder(name);
    if (folder == nullptr) continue;
    const Entry self = folder->Self();
    if (!self.ownedByUser) continue;

    // Only the game's own regular files, the lock file among them; anything else keeps the folder.
    std::vector<std::pair<std::string, Entry>> files;
    bool locked = false;
    bool foreign = false;
    for (const std::string& inside : folder->Names()) {
      const Entry entry = folder->Inspect(inside);
      foreign = !IsRunFolderFile(inside) || entry.kind != Entry::Kind::RegularFile || !entry.ownedByUser;
      if (foreign) break;
      if (inside == kLockName) {
        locked = true;
      } else {
        files.emplace_back(inside, entry);
      }
    }
    if (foreign || !locked) continue;

    // A run still alive holds this lock; once it is taken here, nothing else will write in the folder.
    std::unique_ptr<FileLock> lock = folder->TakeLock(kLockName);
    if (lock == nullptr) continue;
    for (const auto& [inside, entry] : files) folder->RemoveFile(inside, entry.id);
    folder->RemoveFile(kLockName, folder->Inspect(kLockName).id);
    lock.reset();
    parent.RemoveFolder(name, self.id);
  }
}

}  // namespace platform

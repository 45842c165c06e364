// This run's private folder inside a temporary folder: made under a fresh name, locked for the run's
// whole life so that later starts can tell it from the folder of a run that died, cleaned up by a
// crash, and removed once nothing of the game's is left in it.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/private_folder.h"

namespace platform {

// The file a folder's write test makes and deletes again.
inline constexpr std::string_view kProbeName = "pathtmpq.tmp";
// Held locked by a run for its whole life: a folder whose lock can be taken belongs to a run that died.
inline constexpr std::string_view kLockName = "brimmock.lck";
// Where the lock file may stand for a moment while it is made.
inline constexpr std::string_view kLockStagingName = "brimmock.lck~";
static_assert(kLockStagingName.substr(kLockName.size()) == kLockStagingSuffix);
// Everything the game ever puts into its private folder.
inline constexpr std::array<std::string_view, 5> kRunFolderFiles = {kProbeName, "bmk_midi.tmp", "brimmock.txt",
                                                                    kLockStagingName, kLockName};

// Whether the name is one the game gives its private folders: "brimmock-" and six letters or digits.
bool IsRunFolderName(std::string_view name);

// A private folder of this run, reached through the handles opened when it was made.
struct RunFolder {
  std::string path;  // ending in a separator
  std::string name;  // its name in its parent
  std::unique_ptr<Folder> parent;
  std::unique_ptr<Folder> folder;
  std::unique_ptr<FileLock> lock;  // held for the run's whole life
  std::unique_ptr<CrashCleanUp> onCrash;
};

// Makes a private folder under a fresh name in the parent, whose path (ending in a separator) is
// parentPath, and locks it; nothing when the parent cannot be written, the lock file cannot be made, or
// no free name turns up.
std::optional<RunFolder> MakeRunFolder(std::unique_ptr<Folder> parent, const std::string& parentPath);

// Removes the folder when it holds nothing but its lock file; answers whether it is done with.
bool RemoveRunFolderIfDone(RunFolder& dir);

}  // namespace platform

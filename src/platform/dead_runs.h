// Clearing away the private folders that runs which died left in a temporary folder.
#pragma once

#include <span>

#include "platform/private_folder.h"
#include "platform/run_folder.h"

namespace platform {

// Removes from the parent the private folders of runs that died: those whose lock can be taken and that
// hold nothing but the game's own regular files, all the user's. Folders of live runs, folders holding
// anything else, and this run's own (keep) are left as they are. A start looks into a bounded number of
// them, in a random order, so that a folder full of them costs it little and the next starts go on
// where this one stopped.
void SweepDeadRunFolders(Folder& parent, std::span<const RunFolder> keep);

}  // namespace platform

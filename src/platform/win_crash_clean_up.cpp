// Windows ends a crashed program without running any of its code, so there is no crash to clean up after:
// the folder of a run that died is cleared away by the next start.
#include "platform/private_folder.h"

namespace platform {

std::unique_ptr<CrashCleanUp> CleanUpOnCrash(const Folder&, std::string_view, const Folder&,
                                             std::span<const std::string_view>) {
  return nullptr;
}

void CleanUpAfterCrash() {}

}  // namespace platform

// A desktop window has no page around it to show the spoken lines in.
#include "platform/speech.h"

namespace platform {

std::unique_ptr<Speech> OpenTranscript() { return nullptr; }

}  // namespace platform

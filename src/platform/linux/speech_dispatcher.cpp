// Speech on Linux through speech-dispatcher, the service the desktop's screen readers speak through.
// Its client library is loaded when speech is first wanted, so that a machine without it plays on in
// silence.
#include <dlfcn.h>
#include <libspeechd.h>

#include <cstdlib>

#include "platform/diagnostic_log.h"
#include "platform/linux/loaded_library.h"
#include "platform/speech.h"

namespace platform {
namespace {

struct SpeechDispatcherLibrary {
  decltype(&::spd_open2) open = nullptr;
  decltype(&::spd_say) say = nullptr;
  decltype(&::spd_cancel) cancel = nullptr;
  decltype(&::spd_close) close = nullptr;
};

class SpeechDispatcher : public Speech {
 public:
  SpeechDispatcher(void* handle, SpeechDispatcherLibrary library, SPDConnection* connection)
      : handle_(handle), library_(library), connection_(connection) {}
  ~SpeechDispatcher() override {
    library_.close(connection_);
    dlclose(handle_);
  }
  SpeechDispatcher(const SpeechDispatcher&) = delete;
  SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

  void Speak(const std::string& text, bool interruptPrevious) override {
    if (interruptPrevious) library_.cancel(connection_);
    // Message priority, the one whose lines wait behind one another and are all said in order: a line
    // of text priority would cancel the one before it, and the game decides itself what cuts off what.
    if (library_.say(connection_, SPD_MESSAGE, text.c_str()) < 0) Diagnose("speech: speech-dispatcher refused a text");
  }
  void Stop() override { library_.cancel(connection_); }

 private:
  void* handle_;
  SpeechDispatcherLibrary library_;
  SPDConnection* connection_;
};

}  // namespace

std::unique_ptr<Speech> OpenSystemSpeech() {
  void* handle = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    Diagnose("speech: no speech-dispatcher client library (libspeechd.so.2), so the game stays silent");
    return std::make_unique<SilentSpeech>();
  }
  SpeechDispatcherLibrary library;
  if (!FindCall(handle, "spd_open2", library.open) || !FindCall(handle, "spd_say", library.say) ||
      !FindCall(handle, "spd_cancel", library.cancel) || !FindCall(handle, "spd_close", library.close)) {
    Diagnose("speech: libspeechd.so.2 lacks the calls the game needs, so the game stays silent");
    dlclose(handle);
    return std::make_unique<SilentSpeech>();
  }
  // The address comes from SPEECHD_ADDRESS or the user's default socket. At the default socket a daemon
  // not yet running is started, as a screen reader would have it; an address of the user's own choosing
  // names a daemon that runs already.
  const bool ownAddress = std::getenv("SPEECHD_ADDRESS") != nullptr;
  char* error = nullptr;
  SPDConnection* connection =
      library.open("brimmock", "main", nullptr, SPD_MODE_SINGLE, nullptr, ownAddress ? 0 : 1, &error);
  if (!connection) {
    Diagnose("speech: speech-dispatcher did not answer (", error ? error : "no reason given",
             "), so the game stays silent");
    std::free(error);
    dlclose(handle);
    return std::make_unique<SilentSpeech>();
  }
  std::free(error);
  Diagnose("speech: speaking through speech-dispatcher");
  return std::make_unique<SpeechDispatcher>(handle, library, connection);
}

}  // namespace platform

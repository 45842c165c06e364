// Speech on Windows through SAPI 5: the system's ISpVoice over COM, speaking without waiting, purging what
// is queued when a line must cut off the ones before it. Whether a screen reader runs, from the system.
#include "platform/windows/sapi_speech.h"

#include <windows.h>

// sapi.h needs windows.h first.
#include <sapi.h>

#include <algorithm>
#include <deque>
#include <utility>

#include "platform/diagnostic_log.h"
#include "platform/windows/unicode.h"

namespace platform {
namespace {

// {96749377-3391-11D2-9EE3-00C04F797396}
constexpr CLSID SpVoiceClass = {0x96749377, 0x3391, 0x11d2, {0x9e, 0xe3, 0x00, 0xc0, 0x4f, 0x79, 0x73, 0x96}};

// COM for this thread, for as long as a voice lives. COM may already be set up by someone else in the
// other threading model; it is usable then, but not ours to end.
class ComApartment {
 public:
  ComApartment() : ours_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (ours_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool ours_;
};

class SapiSpeech : public Speech {
 public:
  SapiSpeech(std::unique_ptr<ComApartment> com, ISpVoice* voice) : com_(std::move(com)), voice_(voice) {}
  ~SapiSpeech() override {
    voice_->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr);
    voice_->Release();
  }
  SapiSpeech(const SapiSpeech&) = delete;
  SapiSpeech& operator=(const SapiSpeech&) = delete;

  void Speak(const std::string& text, bool interruptPrevious) override {
    // The streams already over are forgotten, so the list stays as short as what is left to say.
    const std::uint64_t over = Finished();
    while (!streams_.empty() && streams_.front().second <= over) {
      overBefore_ = streams_.front().second;
      streams_.pop_front();
    }
    ++given_;
    const std::wstring wide = Widen(text);
    DWORD flags = SPF_ASYNC | SPF_IS_NOT_XML;
    if (interruptPrevious) {
      flags |= SPF_PURGEBEFORESPEAK;
      streams_.clear();
      overBefore_ = given_ - 1;
    }
    ULONG stream = 0;
    const HRESULT spoken = voice_->Speak(wide.c_str(), flags, &stream);
    if (SUCCEEDED(spoken)) {
      streams_.push_back({stream, given_});
    } else if (!refusalLogged_) {
      // A voice without a working engine refuses every line: the log says so once, not once a line.
      Diagnose("speech: the SAPI voice refused a text (error ", static_cast<long>(spoken), "); it may stay silent");
      refusalLogged_ = true;
    }
    if (FAILED(spoken)) overBefore_ = given_;
  }
  void Stop() override {
    voice_->Speak(nullptr, SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr);
    streams_.clear();
    overBefore_ = given_;
  }
  // SAPI numbers its streams as it takes them; those before the one it is saying are over, and all of
  // them once it is done.
  std::uint64_t Finished() const override {
    SPVOICESTATUS status{};
    if (FAILED(voice_->GetStatus(&status, nullptr)) || (status.dwRunningState & SPRS_DONE) != 0) return given_;
    std::uint64_t over = overBefore_;
    for (const auto& [stream, number] : streams_) {
      if (stream < status.ulCurrentStream) over = number;
    }
    return over;
  }
  void ChangeRate(int steps) override {
    rate_ = std::clamp(rate_ + steps, -10L, 10L);
    voice_->SetRate(rate_);
  }

 private:
  std::unique_ptr<ComApartment> com_;
  ISpVoice* voice_;
  bool refusalLogged_ = false;
  std::uint64_t given_ = 0;
  // Every line up to this one is over, whatever the voice says of its streams.
  std::uint64_t overBefore_ = 0;
  // The streams SAPI took, with each one's line.
  std::deque<std::pair<ULONG, std::uint64_t>> streams_;
  long rate_ = 0;
};

}  // namespace

const CLSID& StandardVoiceClass() { return SpVoiceClass; }

std::unique_ptr<Speech> OpenSapiSpeech(const CLSID& voiceClass) {
  auto com = std::make_unique<ComApartment>();
  ISpVoice* voice = nullptr;
  const HRESULT created =
      CoCreateInstance(voiceClass, nullptr, CLSCTX_ALL, __uuidof(ISpVoice), reinterpret_cast<void**>(&voice));
  if (FAILED(created) || !voice) {
    Diagnose("speech: no SAPI voice object (error ", static_cast<long>(created), "), so the game stays silent");
    return std::make_unique<SilentSpeech>();
  }
  ISpObjectToken* token = nullptr;
  if (FAILED(voice->GetVoice(&token)) || !token) {
    Diagnose("speech: SAPI has no voice installed, so the game stays silent");
    voice->Release();
    return std::make_unique<SilentSpeech>();
  }
  token->Release();
  Diagnose("speech: speaking through SAPI");
  return std::make_unique<SapiSpeech>(std::move(com), voice);
}

std::unique_ptr<Speech> OpenSystemSpeech() { return OpenSapiSpeech(SpVoiceClass); }

bool ScreenReaderRunning() {
  BOOL running = FALSE;
  return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &running, 0) && running;
}

}  // namespace platform

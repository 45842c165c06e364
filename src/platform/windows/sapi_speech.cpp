// Speech on Windows through SAPI 5: the system's ISpVoice over COM, made and spoken to from a thread of its
// own so that a voice that hangs never holds up the window, speaking without waiting and purging what is
// queued when a line must cut off the ones before it. Its stream numbers tell which lines are over. Whether
// a screen reader runs, from the system.
#include "platform/windows/sapi_speech.h"

#include <windows.h>

// sapi.h needs windows.h first.
#include <sapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <optional>
#include <utility>

#include "platform/diagnostic_log.h"
#include "platform/speech_queue.h"
#include "platform/windows/unicode.h"

namespace platform {
namespace {

// {96749377-3391-11D2-9EE3-00C04F797396}
constexpr CLSID SpVoiceClass = {0x96749377, 0x3391, 0x11d2, {0x9e, 0xe3, 0x00, 0xc0, 0x4f, 0x79, 0x73, 0x96}};

// A call into the voice that takes this long has hung: its lines are counted over and the game goes on.
constexpr auto CallLimit = std::chrono::seconds(2);
// How often the speech thread looks at the voice's streams while it is speaking.
constexpr DWORD StatusLookMs = 50;

using Clock = std::chrono::steady_clock;

// COM for this thread, for as long as a voice lives. COM may already be set up by someone else in the
// other threading model; it is usable then, but not ours to end.
class ComApartment {
 public:
  ComApartment() : ours_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ~ComApartment() {
    if (ours_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool ours_;
};

using Request = SpeechRequest;

// The queue with its wake-up, an event set when a request arrives, and the start of the call into the
// voice now running, so that the window thread sees a call that hangs.
class SapiQueue : public SpeechQueue {
 public:
  SapiQueue() = default;
  ~SapiQueue() override {
    if (WakeEvent) CloseHandle(WakeEvent);
  }
  SapiQueue(const SapiQueue&) = delete;
  SapiQueue& operator=(const SapiQueue&) = delete;

  void Wake() override { SetEvent(WakeEvent); }

  const HANDLE WakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // When the call into the voice now running began, in steady-clock ticks; 0 between calls.
  std::atomic<Clock::rep> CallSince{0};
};

// The speech thread: makes the voice, hands it the lines in order, and follows its streams.
class SpeechThread {
 public:
  SpeechThread(std::shared_ptr<SapiQueue> shared, SapiVoiceMaker makeVoice)
      : shared_(std::move(shared)), makeVoice_(std::move(makeVoice)) {}

  void Run() {
    const ComApartment com;
    for (std::optional<Request> next; shared_->Next(next); next.reset()) {
      if (next) {
        Handle(*next);
      } else {
        // While the voice speaks, its streams are looked at now and then; otherwise the thread sleeps.
        WaitForSingleObject(shared_->WakeEvent, streams_.empty() ? INFINITE : StatusLookMs);
        FollowStreams();
      }
    }
    if (voice_) {
      Call([&] { return voice_->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr); });
      voice_->Release();
    }
    shared_->MarkDone();
  }

 private:
  // Runs one call into the voice, with its start where the window thread sees it.
  template <typename Calling>
  HRESULT Call(Calling calling) {
    shared_->CallSince = Clock::now().time_since_epoch().count();
    const HRESULT result = calling();
    shared_->CallSince = 0;
    return result;
  }

  void Handle(const Request& request) {
    if (request.kind == Request::Kind::Rate) {
      rate_ = request.rate;
      if (voice_) Call([&] { return voice_->SetRate(rate_); });
      return;
    }
    if (request.kind == Request::Kind::Stop) {
      if (voice_) Call([&] { return voice_->Speak(nullptr, SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr); });
      streams_.clear();
      shared_->Finish(request.number);
      return;
    }
    if (!voice_ && !Open()) {
      shared_->Finish(request.number);
      return;
    }
    const std::wstring wide = Widen(request.text);
    DWORD flags = SPF_ASYNC | SPF_IS_NOT_XML;
    if (request.interrupt) {
      flags |= SPF_PURGEBEFORESPEAK;
      streams_.clear();
      shared_->Finish(request.number - 1);
    }
    ULONG stream = 0;
    const HRESULT spoken = Call([&] { return voice_->Speak(wide.c_str(), flags, &stream); });
    if (SUCCEEDED(spoken)) {
      streams_.push_back({stream, request.number});
      return;
    }
    shared_->Finish(request.number);
    // A voice without a working engine refuses every line: the log says so once, not once a line.
    if (!refusalLogged_) {
      Diagnose("speech: the SAPI voice refused a text (error ", static_cast<long>(spoken), "); it may stay silent");
      refusalLogged_ = true;
    }
  }

  // SAPI numbers its streams as it takes them; those before the one it is saying are over, and all of them
  // once it is done.
  void FollowStreams() {
    if (!voice_ || streams_.empty()) return;
    SPVOICESTATUS status{};
    const HRESULT looked = Call([&] { return voice_->GetStatus(&status, nullptr); });
    const bool allDone = FAILED(looked) || (status.dwRunningState & SPRS_DONE) != 0;
    while (!streams_.empty() && (allDone || streams_.front().first < status.ulCurrentStream)) {
      shared_->Finish(streams_.front().second);
      streams_.pop_front();
    }
  }

  bool Open() {
    if (openTried_) return false;
    openTried_ = true;
    ISpVoice* voice = nullptr;
    Call([&] {
      voice = makeVoice_();
      return S_OK;
    });
    if (!voice) return false;
    voice_ = voice;
    if (rate_ != 0) Call([&] { return voice_->SetRate(rate_); });
    Diagnose("speech: speaking through SAPI");
    return true;
  }

  std::shared_ptr<SapiQueue> shared_;
  SapiVoiceMaker makeVoice_;
  ISpVoice* voice_ = nullptr;
  bool openTried_ = false;
  bool refusalLogged_ = false;
  int rate_ = 0;
  // The streams SAPI took and has not finished, with each one's line.
  std::deque<std::pair<ULONG, std::uint64_t>> streams_;
};

class SapiSpeech : public QueuedSpeech {
 public:
  SapiSpeech(const std::shared_ptr<SapiQueue>& shared, SapiVoiceMaker makeVoice)
      : QueuedSpeech(shared, [shared, makeVoice = std::move(makeVoice)] { SpeechThread(shared, makeVoice).Run(); }),
        shared_(shared) {}

  std::uint64_t Finished() const override {
    // A call into the voice that has run past its limit: what was given is lost, and the log says so once.
    const Clock::rep since = shared_->CallSince.load();
    if (since != 0 && Clock::now() - Clock::time_point(Clock::duration(since)) > CallLimit) {
      if (!hangLogged_.exchange(true)) Diagnose("speech: the SAPI voice stopped answering, so the game is silent");
      return Given();
    }
    return QueuedSpeech::Finished();
  }
  void ChangeRate(int steps) override {
    rate_ = std::clamp(rate_ + steps, -10, 10);
    Ask({Request::Kind::Rate, {}, false, 0, rate_});
  }

 private:
  std::shared_ptr<SapiQueue> shared_;
  int rate_ = 0;
  mutable std::atomic<bool> hangLogged_{false};
};

// SAPI's voice object of the class, with a voice installed; nothing, and one line in the log, without.
ISpVoice* MakeVoiceOfClass(const CLSID& voiceClass) {
  ISpVoice* voice = nullptr;
  const HRESULT created =
      CoCreateInstance(voiceClass, nullptr, CLSCTX_ALL, __uuidof(ISpVoice), reinterpret_cast<void**>(&voice));
  if (FAILED(created) || !voice) {
    Diagnose("speech: no SAPI voice object (error ", static_cast<long>(created), "), so the game stays silent");
    return nullptr;
  }
  ISpObjectToken* token = nullptr;
  if (FAILED(voice->GetVoice(&token)) || !token) {
    Diagnose("speech: SAPI has no voice installed, so the game stays silent");
    voice->Release();
    return nullptr;
  }
  token->Release();
  return voice;
}

}  // namespace

const CLSID& StandardVoiceClass() { return SpVoiceClass; }

std::unique_ptr<Speech> OpenSapiSpeech(SapiVoiceMaker makeVoice) {
  return std::make_unique<SapiSpeech>(std::make_shared<SapiQueue>(), std::move(makeVoice));
}

std::unique_ptr<Speech> OpenSapiSpeech(const CLSID& voiceClass) {
  return OpenSapiSpeech([voiceClass] { return MakeVoiceOfClass(voiceClass); });
}

std::unique_ptr<Speech> OpenSystemSpeech() { return OpenSapiSpeech(SpVoiceClass); }

bool ScreenReaderRunning() {
  BOOL running = FALSE;
  return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &running, 0) && running;
}

}  // namespace platform

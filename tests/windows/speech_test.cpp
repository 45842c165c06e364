// SAPI under the game: the voice object, made through COM on the voice's own thread, takes lines and
// cut-offs without waiting and tells when they are over; a voice class that cannot be made leaves silence
// and one line in the diagnostic log, and so does a voice that never returns from a call.
#include "platform/speech.h"

#include <gtest/gtest.h>
#include <windows.h>

// sapi.h needs windows.h first.
#include <sapi.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/sapi_speech.h"
#include "support/captured_log.h"

namespace {

using namespace std::chrono_literals;

// A voice whose every call to speak hangs until the test lets it go, as a voice whose engine is stuck in
// a driver would; everything else answers at once.
class HangingVoice : public ISpVoice {
 public:
  HangingVoice() = default;
  ~HangingVoice() { CloseHandle(letGo_); }
  HangingVoice(const HangingVoice&) = delete;
  HangingVoice& operator=(const HangingVoice&) = delete;

  // Ends the hang; the voice's thread then lets go of the voice, which it has by then if it ever will.
  bool LetGoAndWaitForRelease(std::chrono::milliseconds limit) {
    SetEvent(letGo_);
    const auto start = std::chrono::steady_clock::now();
    while (references_ > 0 && std::chrono::steady_clock::now() - start < limit) std::this_thread::sleep_for(10ms);
    return references_ == 0;
  }
  bool Hanging() const { return hanging_; }

  HRESULT STDMETHODCALLTYPE Speak(LPCWSTR, DWORD, ULONG* stream) override {
    hanging_ = true;
    WaitForSingleObject(letGo_, INFINITE);
    if (stream) *stream = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetStatus(SPVOICESTATUS* status, LPWSTR*) override {
    *status = SPVOICESTATUS{};
    status->dwRunningState = SPRS_DONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetRate(LONG) override { return S_OK; }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE SetNotifySink(ISpNotifySink*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetNotifyWindowMessage(HWND, UINT, WPARAM, LPARAM) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetNotifyCallbackFunction(SPNOTIFYCALLBACK*, WPARAM, LPARAM) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetNotifyCallbackInterface(ISpNotifyCallback*, WPARAM, LPARAM) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetNotifyWin32Event() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE WaitForNotifyEvent(DWORD) override { return E_NOTIMPL; }
  HANDLE STDMETHODCALLTYPE GetNotifyEventHandle() override { return nullptr; }
  HRESULT STDMETHODCALLTYPE SetInterest(ULONGLONG, ULONGLONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetEvents(ULONG, SPEVENT*, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetInfo(SPEVENTSOURCEINFO*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetOutput(IUnknown*, WINBOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetOutputObjectToken(ISpObjectToken**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetOutputStream(ISpStreamFormat**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Pause() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetVoice(ISpObjectToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetVoice(ISpObjectToken**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SpeakStream(IStream*, DWORD, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Skip(LPCWSTR, LONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetPriority(SPVPRIORITY) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetPriority(SPVPRIORITY*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetAlertBoundary(SPEVENTENUM) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetAlertBoundary(SPEVENTENUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetRate(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetVolume(USHORT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetVolume(USHORT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE WaitUntilDone(ULONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSyncSpeakTimeout(ULONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSyncSpeakTimeout(ULONG*) override { return E_NOTIMPL; }
  HANDLE STDMETHODCALLTYPE SpeakCompleteEvent() override { return nullptr; }
  HRESULT STDMETHODCALLTYPE IsUISupported(LPCWSTR, void*, ULONG, WINBOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DisplayUI(HWND, LPCWSTR, LPCWSTR, void*, ULONG) override { return E_NOTIMPL; }

 private:
  HANDLE letGo_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<ULONG> references_{0};
  std::atomic<bool> hanging_{false};
};

struct SapiSpeech : ::testing::Test {
  testing_support::CapturedLog log;
};

TEST_F(SapiSpeech, TheStandardVoiceIsMadeThroughComAndTakesLinesAndCutOffs) {
  {
    const std::unique_ptr<platform::Speech> speech = platform::OpenSystemSpeech();
    ASSERT_NE(speech, nullptr);
    speech->Speak("Ring: LEVEL 1: PREPARE TO FIGHT!", false);
    speech->Speak("You: It's Your Turn. Select Your Attack.", false);
    speech->Speak("Year 1997.", true);
    speech->ChangeRate(1);
    speech->Stop();
    const auto start = std::chrono::steady_clock::now();
    while (speech->Finished() < 3 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(speech->Finished(), 3u) << "every line is over once the voice is stopped";
  }
  // One line says which way speech went; a voice with no engine behind it (Wine has none) refuses every
  // line, and the log says so once.
  std::size_t ways = 0, refusals = 0;
  for (const std::string& line : log.lines) {
    refusals += line.find("refused") != std::string::npos ? 1 : 0;
    ways += line.find("SAPI") != std::string::npos && line.find("refused") == std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(ways, 1u);
  EXPECT_LE(refusals, 1u);
}

TEST_F(SapiSpeech, AVoiceThatCannotBeMadeMeansSilenceAndOneLogLine) {
  // A class nobody registered.
  constexpr CLSID nobody = {0x0badc0de, 0x1234, 0x5678, {0x9a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, 0x78}};
  {
    const std::unique_ptr<platform::Speech> speech = platform::OpenSapiSpeech(nobody);
    ASSERT_NE(speech, nullptr);
    speech->Speak("Ring: LEVEL 1: PREPARE TO FIGHT!", true);
    speech->Speak("Year 1997.", false);
    // Under Wine the search for a class nobody registered can take longer than the voice's end waits
    // for its thread, so the test waits for the lines to be over, lost with the voice, before the end.
    const auto start = std::chrono::steady_clock::now();
    while (speech->Finished() < 2 && std::chrono::steady_clock::now() - start < 10s) {
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(speech->Finished(), 2u);
    speech->Stop();
  }
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("stays silent"), std::string::npos) << log.lines[0];
}

// A voice that never returns from speaking: every call the game makes returns at once, the lines are over
// once the call has run past its limit, the log has one line for the hang however often the game asks,
// and the voice's end waits only a moment for the thread still stuck in the call.
TEST_F(SapiSpeech, AVoiceThatNeverReturnsCostsSilenceAndOneLogLineNeverTheCaller) {
  // It outlives the test's voice: the speech thread is still inside it when the voice ends.
  static HangingVoice hanging;
  auto ended = std::chrono::steady_clock::now();
  {
    const std::unique_ptr<platform::Speech> speech = platform::OpenSapiSpeech([]() -> ISpVoice* {
      hanging.AddRef();
      return &hanging;
    });
    const auto start = std::chrono::steady_clock::now();
    speech->Speak("Ring: LEVEL 1: PREPARE TO FIGHT!", false);
    speech->Speak("You: It's Your Turn. Select Your Attack.", false);
    speech->ChangeRate(1);
    speech->Speak("Year 1997.", true);
    speech->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms) << "a call waited on the voice";
    while (!hanging.Hanging() && std::chrono::steady_clock::now() - start < 5s) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(hanging.Hanging()) << "the voice was never asked to speak";
    EXPECT_LT(speech->Finished(), 3u) << "the lines are not over before the call's limit";
    while (speech->Finished() < 3 && std::chrono::steady_clock::now() - start < 10s) {
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(speech->Finished(), 3u) << "a voice that hangs counts every line given over";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(speech->Finished(), 3u);
    ended = std::chrono::steady_clock::now();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - ended, 1s) << "the voice's end waited on the stuck thread";
  std::size_t hangs = 0;
  for (const std::string& line : log.lines) hangs += line.find("stopped answering") != std::string::npos ? 1 : 0;
  EXPECT_EQ(hangs, 1u);
  EXPECT_TRUE(hanging.LetGoAndWaitForRelease(5s)) << "the thread let go of the voice once its call returned";
}

}  // namespace

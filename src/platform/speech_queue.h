// What the desktops' voices share: the window thread hands every request to a speech thread of the voice's
// own through a queue and reads back, without waiting, how many texts are over. Each platform brings the
// thread's work and its wake-up (a pipe on Linux, an event on Windows).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/speech.h"

namespace platform {

// What the window thread asks of the speech thread.
struct SpeechRequest {
  enum class Kind { Say, Stop, Rate } kind = Kind::Say;
  std::string text;
  bool interrupt = false;
  // The text's place among all texts given, counted from 1; for a stop, the last text given.
  std::uint64_t number = 0;
  // The service's rate, in the service's own steps.
  int rate = 0;
};

// What the two threads share; it outlives the voice while the speech thread still waits on its service.
class SpeechQueue {
 public:
  virtual ~SpeechQueue() = default;

  std::mutex Lock;
  std::condition_variable Ended;
  std::deque<SpeechRequest> Requests;
  bool QuitAsked = false;
  bool ThreadDone = false;
  // How many of the texts given are over.
  std::atomic<std::uint64_t> FinishedCount{0};

  // Ends the speech thread's wait for work; called with the lock held.
  virtual void Wake() = 0;

  // Counts every text up to this one over; the count never goes back.
  void Finish(std::uint64_t number) {
    std::uint64_t seen = FinishedCount.load();
    while (seen < number && !FinishedCount.compare_exchange_weak(seen, number)) {
    }
  }

  // For the speech thread: the next request, or nothing when none waits. False once the end is asked and
  // everything asked before it has been taken, so that it is still handed over within the time the end
  // waits for it.
  bool Next(std::optional<SpeechRequest>& next) {
    const std::lock_guard hold(Lock);
    if (QuitAsked && Requests.empty()) return false;
    if (!Requests.empty()) {
      next = std::move(Requests.front());
      Requests.pop_front();
    }
    return true;
  }

  // For the speech thread: it has let go of its service and ends.
  void MarkDone() {
    const std::lock_guard hold(Lock);
    ThreadDone = true;
    Ended.notify_all();
  }
};

// The voice as the window thread sees it: each call hands a request to the speech thread and returns.
class QueuedSpeech : public Speech {
 public:
  // Starts the speech thread, which runs `run` and calls the queue's MarkDone as it ends.
  QueuedSpeech(std::shared_ptr<SpeechQueue> queue, std::function<void()> run) : queue_(std::move(queue)) {
    worker_ = std::thread(std::move(run));
  }
  ~QueuedSpeech() override {
    std::unique_lock hold(queue_->Lock);
    queue_->QuitAsked = true;
    queue_->Wake();
    if (queue_->Ended.wait_for(hold, LettingGoLimit, [this] { return queue_->ThreadDone; })) {
      hold.unlock();
      worker_.join();
    } else {
      // The thread waits on a service that does not answer: it ends at its time limit or with the program,
      // after the game.
      hold.unlock();
      worker_.detach();
    }
  }
  QueuedSpeech(const QueuedSpeech&) = delete;
  QueuedSpeech& operator=(const QueuedSpeech&) = delete;

  void Speak(const std::string& text, bool interruptPrevious) override {
    ++given_;
    Ask({SpeechRequest::Kind::Say, text, interruptPrevious, given_, 0});
  }
  void Stop() override { Ask({SpeechRequest::Kind::Stop, {}, false, given_, 0}); }
  std::uint64_t Finished() const override { return queue_->FinishedCount.load(); }

 protected:
  void Ask(SpeechRequest request) {
    const std::lock_guard hold(queue_->Lock);
    queue_->Requests.push_back(std::move(request));
    queue_->Wake();
  }
  std::uint64_t Given() const { return given_; }

 private:
  // How long the game waits, as it ends, for the speech thread to let go of its service.
  static constexpr auto LettingGoLimit = std::chrono::milliseconds(300);

  std::shared_ptr<SpeechQueue> queue_;
  std::thread worker_;
  std::uint64_t given_ = 0;
};

}  // namespace platform

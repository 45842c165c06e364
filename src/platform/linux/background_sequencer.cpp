// Making the sequencer on a thread, and handing it on what the game asked while it was being made.
#include "platform/linux/background_sequencer.h"

#include <chrono>
#include <cstdint>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "platform/diagnostic_log.h"
#include "platform/linux/crash_stack.h"

namespace platform {
namespace {

std::string OpenCommand(std::string_view path) {
  return "open \"" + std::string(path) + "\" type sequencer alias song";
}

}  // namespace

BackgroundSequencer::BackgroundSequencer(Maker make, Start start) : make_(std::move(make)) {
  if (start == Start::AtOnce) Begin();
}

void BackgroundSequencer::Begin() {
  if (std::exchange(begun_, true)) return;
  try {
    maker_ = std::thread([this] {
      // The synthesizer's libraries start up here, and under a tight memory limit GLib recurses until the
      // stack is gone: the crash clean-up still needs a stack to run on.
      const CrashStack crashStack;
#if defined(__linux__)
      // On a busy machine the window's thread gets the processor first: the title shows before the
      // music starts either way, and the synthesizer can wait a moment for it.
      setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
      Make();
#if defined(__linux__)
      // Reading the soundfont leaves megabytes of freed buffers behind, which the heap would otherwise keep
      // for the whole game: they go back to the system now, with whatever the start-up let go meanwhile.
      malloc_trim(0);
#endif
    });
  } catch (const std::system_error&) {
    // Short of memory for a thread, the music is still worth the wait.
    Make();
  }
}

BackgroundSequencer::~BackgroundSequencer() {
  {
    const std::lock_guard lock(lock_);
    stopping_ = true;
  }
  if (maker_.joinable()) maker_.join();
}

void BackgroundSequencer::Make() {
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<MidiSequencer> made;
  try {
    if (make_) made = make_();
  } catch (const std::bad_alloc&) {
    // Short of memory for the sequencer's own parts, the game plays on silently.
    Diagnose("music: silent, short of memory for the sequencer");
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  const std::lock_guard lock(lock_);
  sequencer_ = std::move(made);
  Diagnose("music: the sequencer is ready after ", static_cast<long long>(took.count()), " ms");
  if (!stopping_ && sequencer_ && waitingPiece_) {
    // The piece starts now, from its beginning: the game selected it while the sequencer was not there.
    const int opened = sequencer_->SendCommand(OpenCommand(*waitingPiece_));
    if (opened != 0) {
      lostPiece_ = true;
    } else if (waitingPlays_) {
      sequencer_->SendCommand("play song");
    }
  }
  waitingPiece_.reset();
  waitingPlays_ = false;
  ready_ = true;
  readied_.notify_all();
}

bool BackgroundSequencer::Ready() const {
  const std::lock_guard lock(lock_);
  return ready_;
}

void BackgroundSequencer::WaitUntilReady() const {
  std::unique_lock lock(lock_);
  readied_.wait(lock, [this] { return ready_; });
}

int BackgroundSequencer::Open(std::string_view path) {
  const std::lock_guard lock(lock_);
  if (lostPiece_ || waitingPiece_) return kAlreadyOpen;
  if (ready_) return sequencer_ ? sequencer_->SendCommand(OpenCommand(path)) : kNoSoundFont;
  std::vector<std::uint8_t> song;
  if (const int unread = ReadMidiPiece(std::string(path), song); unread != 0) return unread;
  waitingPiece_ = std::string(path);
  return 0;
}

int BackgroundSequencer::Play() {
  const std::lock_guard lock(lock_);
  if (ready_) return sequencer_ ? sequencer_->SendCommand("play song") : kNotOpen;
  if (!waitingPiece_) return kNotOpen;
  waitingPlays_ = true;
  return 0;
}

int BackgroundSequencer::Close() {
  const std::lock_guard lock(lock_);
  if (lostPiece_) {
    lostPiece_ = false;
    return 0;
  }
  if (ready_) return sequencer_ ? sequencer_->SendCommand("close song") : kNotOpen;
  if (!waitingPiece_) return kNotOpen;
  waitingPiece_.reset();
  waitingPlays_ = false;
  return 0;
}

}  // namespace platform
